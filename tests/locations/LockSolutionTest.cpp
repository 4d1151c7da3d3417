// Lock solutions live in the templates: a copied data folder with a changed solution plays
// differently with no rebuild, and the data checker refuses solutions that do not fit.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataCopy.h"

namespace {

// A new game, walked to the bar street with the gate open.
const std::string kToTheStreet = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
tap PremisePanel.OnDismiss
set flag open_scene3gate true
tap MoveMethod.Gotoscene2
tap MoveMethod.Gotoscene3
tap MoveMethod.Gotoscene3_street
)";

// Runs the game on edited data. Rewrite changes lines in the DataCopy, then Play feeds a script to
// the game or Game starts it with an option; both return a status and fill in the output text. The
// edits have to come before the run that is meant to see them. GoogleTest builds a new fixture for
// each test, so each one works with its own DataCopy object.
class LockSolution : public ::testing::Test {
protected:
    // Replaces one line of a copied data file; the line must be there.
    void Rewrite(const std::string& file, const std::string& from, const std::string& to) {
        // A fatal failure in a helper leaves the helper only: the failure is recorded, but the
        // calling test goes on to its next line.
        ASSERT_TRUE(data_.Rewrite(file, from, to)) << file << " has no " << from;
    }

    DataCopy data_;
};

TEST_F(LockSolution, AChangedSolutionOpensTheLockAndTheOldOneNoLonger) {
    // A shorter solution that ends on another button than the old one.
    Rewrite("GameScenes/scene3_street.yaml", "solution: [hi, pu, ma, ho]", "solution: [ma, hi, pu]");
    const std::string play = kToTheStreet + R"(tap scene3_streetManager.BardoorButton
# the old answer
tap scene3_streetManager.Push_hi
tap scene3_streetManager.Push_pu
tap scene3_streetManager.Push_ma
tap scene3_streetManager.Push_ho
expect flag open_bardoor false
expect shown closedoor
# the new one
tap scene3_streetManager.Push_ma
tap scene3_streetManager.Push_hi
tap scene3_streetManager.Push_pu
expect sfx 0
expect flag open_bardoor true
expect gone closedoor
expect shown opendoor
)";
    std::string out;
    EXPECT_EQ(data_.Play(play, out), 0) << out;
}

TEST_F(LockSolution, TheCheckerRefusesSolutionsThatDoNotFitTheirLock) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* problem;  // what the checker must print
    };
    const Case cases[] = {
        {"GameScenes/scene2_cafe2.yaml", "solution: \"5328\"", "solution: \"53a8\"",
         "GameScenes/scene2_cafe2.yaml: object 'scene2_cafe2': Scene2_cafe2Manager.solution: solution entry \"a\" is not one of the lock's inputs"},
        {"GameScenes/scene5_door.yaml", "solution: \"3142\"", "solution: \"314\"",
         "Scene5_doorManager.solution: solution has 3 entries, the lock shows 4"},
        {"GameScenes/scene4_room1.yaml", "keypad_solution: \"2940\"", "keypad_solution: \"29401\"",
         "Scene4_room1Manager.keypad_solution: solution has 5 entries, the lock shows 4"},
        {"GameScenes/scene3_street.yaml", "solution: [hi, pu, ma, ho]", "solution: [hi, pa, ma, ho]",
         "scene3_streetManager.solution: solution entry \"pa\" is not one of the lock's inputs (pu ho ma hi)"},
        {"GameScenes/scene2.yaml", "solution: [y, b, r, w]", "solution: [y, b, r, x]",
         "Scene2Manager.solution: solution entry \"x\" is not one of the lock's inputs"},
        {"GameScenes/scene3_bar1.yaml", "solution: [3, 1, 4, 2]", "solution: [3, 1, 5, 2]",
         "scene3_bar1Manager.solution: solution entry \"5\" is not one of the lock's inputs (1 2 3 4)"},
        {"GameScenes/scene4_room2.yaml", "compass_solution: [b, y, r, w]", "compass_solution: [b, y, r]",
         "Scene4_room2Manager.compass_solution: solution has 3 entries, the lock shows 4"},
        {"GameScenes/scene5_entrance.yaml", "solution: \"HOME\"", "solution: \"HOMe\"",
         "Scene5_entranceManager.solution: solution entry \"e\" is not one of the lock's inputs"},
        {"GameScenes/scene3_bar2.yaml", "lamp_syllables: [tu, ma, shi, ha, tu, ma]", "lamp_syllables: [tu, ma, shi, ha, tu, mo]",
         "Scene3_bar2Manager: lamp_syllables: \"mo\" is not one of shi ma tu ha"},
        {"about/Item23.yaml", "  solution: [ma, ba, ba, ma]\n", "",
         "about/Item23.yaml: object 'item23_view': Item23Manager.solution: no solution"},
        // Letters on digit wheels, and a button bound to its neighbour's input: no tap makes them.
        {"GameScenes/scene3.yaml", "gate_solution: \"815\"", "gate_solution: \"41A\"",
         "GameScenes/scene3.yaml: object 'scene3': Scene3Manager.gate_solution: solution entry \"A\" is not one of the lock's inputs"},
        {"GameScenes/scene4_room2.yaml", "button: Scene4_room2Manager.PushGreenBox ta", "button: Scene4_room2Manager.PushGreenBox hi",
         "Scene4_room2Manager.greenbox_solution: the solution needs a button bound to \"Scene4_room2Manager.PushGreenBox ta\", the template has none"},
        // A clue that names nothing, or something the template does not have.
        {"GameScenes/scene5_room1.yaml", "  bell_solution_clue: [\"GameScenes/scene5_room4:plate\"]\n", "",
         "GameScenes/scene5_room1.yaml: object 'scene5_room1': Scene5_room1Manager.bell_solution: no clue"},
        {"GameScenes/scene4_room1.yaml", "scene4_room1:open_file", "scene4_room1:open_files",
         "Scene4_room1Manager.tiles_solution: clue \"GameScenes/scene4_room1:open_files\": GameScenes/scene4_room1 has no object 'open_files'"},
    };
    for (const auto& c : cases) Rewrite(c.file, c.from, c.to);
    std::string out;
    EXPECT_EQ(data_.Game("--check-data", out), 1) << out;
    for (const auto& c : cases) EXPECT_NE(out.find(c.problem), std::string::npos) << c.problem << "\nin:\n" << out;
    EXPECT_NE(out.find("data check: 14 problems"), std::string::npos) << out;
}

TEST_F(LockSolution, ABrokenSolutionIsSaidAtLaunchForEveryKindOfLock) {
    // Presses and selectors never read their wheels, so only building their place can tell.
    Rewrite("GameScenes/scene3_street.yaml", "solution: [hi, pu, ma, ho]", "solution: [hi, pa, ma, ho]");
    Rewrite("GameScenes/scene2.yaml", "solution: [y, b, r, w]", "solution: [y, b, r, x]");
    std::string out;
    EXPECT_EQ(data_.Play(kToTheStreet, out), 0) << out;
    for (const char* line :
         {"GameScenes/scene3_street.yaml: object 'scene3_street': lock scene3_streetManager.solution: solution entry \"pa\"",
          "GameScenes/scene2.yaml: object 'scene2': lock Scene2Manager.solution: solution entry \"x\""})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
}

}  // namespace
