// Travel lives in the place templates alone: a wrong way is a checker problem naming the
// file and the object, and a place that failed to build is not where a script expects it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/DataCopy.h"

namespace {

// Carries its own MoveMethod and a way out to the park, so what the checker is expected to name is
// that no way leads in.
const char* const kAttic = R"(name: attic
size: [1080, 1500]
MoveMethod: {}
children:
  - name: Gotopark
    rect: [480, 1360, 120, 120]
    button: MoveMethod.Go park
)";

// Each case breaks one thing in a fresh copy of the game data, runs the checker on it and looks
// for the problem in its output.
TEST(TravelCheck, EveryWrongWayIsNamed) {
    struct Case {
        const char* name;
        // Returns whether the break was made. A false stops the whole test at the assertion below,
        // before the checker runs on data that was not changed as meant.
        std::function<bool(const DataCopy&)> breakIt;
        // Searched for anywhere in the output, so it may be just the start of a message: the case
        // with "flag:open_cafee" gives only the file and the object.
        const char* problem;
    };
    const Case cases[] = {
        {"a way to a missing place",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/park.yaml", "MoveMethod.Go scene2\n", "MoveMethod.Go attic\n"); },
         "GameScenes/park.yaml: object 'park/Gotoscene2': way to no place \"attic\" (GameScenes/attic.yaml)"},
        {"a misspelt destination",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/park.yaml", "MoveMethod.Go scene2\n", "MoveMethod.Go secne2\n"); },
         "GameScenes/park.yaml: object 'park/Gotoscene2': way to no place \"secne2\" (GameScenes/secne2.yaml); did you mean \"scene2\"?"},
        {"a way outside the places' folder",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/park.yaml", "MoveMethod.Go scene2\n", "MoveMethod.Go ../screens/GameScene\n"); },
         "GameScenes/park.yaml: object 'park/Gotoscene2': way to no place \"../screens/GameScene\""},
        {"a place no way reaches",
         [](const DataCopy& d) {
             // Adds a place instead of editing one, so there is no replacement whose success could
             // be reported and the lambda answers true itself.
             d.Write("GameScenes/attic.yaml", kAttic);
             return true;
         },
         "GameScenes/attic.yaml: object 'attic': no way leads here from park"},
        {"the other way round: a place only its own way leaves",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "MoveMethod.Go scene2_cafe3\n", "MoveMethod.Go scene2_cafe2\n"); },
         "GameScenes/scene2_cafe3.yaml: object 'scene2_cafe3': no way leads here from park"},
        {"an alternative to a missing place",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "otherwise: scene2_iceend", "otherwise: scene2_icend"); },
         "GameScenes/scene2.yaml: object 'scene2/Gotoscene2_ice': otherwise: no place \"scene2_icend\""},
        {"a condition that is none",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "Way: {when: \"flag:open_cafe\"}", "Way: {when: \"flag:open_cafee\"}"); },
         "GameScenes/scene2.yaml: object 'scene2/Gotoscene2_cafe1'"},
        {"a condition beside no way",
         [](const DataCopy& d) {
             // The button line is kept and a sibling is added after it. Its two-space indent ends
             // the Gotoscene2 entry and puts stray next to it in the park's children, with a
             // condition but no button.
             return d.Rewrite("GameScenes/park.yaml", "    button: MoveMethod.Go scene2\n",
                              "    button: MoveMethod.Go scene2\n  - name: stray\n    Way: {when: \"flag:open_cafe\"}\n");
         },
         "GameScenes/park.yaml: object 'park/stray': a Way without a MoveMethod.Go button"},
        {"the lift riding on to a missing place",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/up_animation.yaml", "onwards: scene5}", "onwards: scene6}"); },
         "GameScenes/up_animation.yaml: object 'up_animation': onwards: no place \"scene6\""},
        {"a place without its travel",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2_cafe3.yaml", "MoveMethod: {}\n", ""); },
         "GameScenes/scene2_cafe3.yaml: object 'scene2_cafe3': a place carries MoveMethod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a problem found can only come from that case's own change.
        DataCopy data;
        ASSERT_TRUE(c.breakIt(data));
        std::string checked;
        // The exit code alone would also be 1 for some other problem, so the text is checked as
        // well.
        EXPECT_EQ(data.Game("--check-data", checked), 1) << checked;
        EXPECT_NE(checked.find(c.problem), std::string::npos) << checked;
    }
}

// A button bound to a handler that is no more makes the park unbuildable: the saved place
// is still "park", but no script may pass as if the player stood there.
TEST(TravelCheck, APlaceThatCannotBeBuiltIsNotTheLocation) {
    // Here the destination is right and the handler is wrong: "Goto" instead of "Go". The game
    // itself is played, not the checker.
    DataCopy data;
    ASSERT_TRUE(data.Rewrite("GameScenes/park.yaml", "MoveMethod.Go scene2\n", "MoveMethod.Goto scene2\n"));
    std::string out;
    // The script must get as far as its last line: the game screen does open, and it is the
    // location check that fails and makes the exit code 1.
    EXPECT_EQ(data.Play("launch\nwait-screen TitleScene\ntap TitleManager.PushStartButton\nwait-screen GameScene\n"
                        "expect location park\n",
                        out),
              1)
        << out;
    // The output has to name both the cause, the handler that MoveMethod does not know, and the
    // result, a saved location with no place on show. Either one alone would leave the script's
    // failure half explained.
    EXPECT_NE(out.find("unknown handler 'Goto' of MoveMethod"), std::string::npos) << out;
    EXPECT_NE(out.find("location is \"park\", but no place is shown"), std::string::npos) << out;
}

}  // namespace
