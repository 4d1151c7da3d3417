/*
 * Checks StateCondition, the small language that templates use to ask about item statuses and
 * flags, from two sides. One test sets up a single game state, parses condition texts against it
 * and compares Holds with the expected answer, then feeds in malformed texts that Parse must
 * refuse. The other goes through the data check, where the same mistakes must surface as problems
 * tied to a file and an object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Resources.h"
#include "state/Global.h"
#include "state/StateCondition.h"
#include "tests/support/GameHarness.h"

namespace {

class StateConditionTest : public ::testing::Test {
protected:
    GameHarness game;
};

// One state, every kind of term against it; then the texts that are not conditions.
TEST_F(StateConditionTest, TermsGroupsAndNegationsReadTheGameState) {
    // Launching comes first because Global::instance is dereferenced next, and Holds takes no
    // argument: the conditions read this shared state.
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global& g = *Global::instance;
    g.status[0] = "got";
    g.status[2] = "used";
    g.status[18] = "used";
    g.put_item0 = true;
    struct Case {
        const char* text;
        bool holds;
    } cases[] = {
        {"", true},
        {"held:0", true},           {"held:2", false},
        {"found:0", true},          {"found:2", true},         {"found:19", false},
        {"found:0,2", true},        {"found:0,19", false},
        {"used:2,18", true},        {"used:2,18,19", false},   {"used:0", false},
        {"anyused:19,18", true},    {"anyused:19,20", false},
        {"flag:put_item0", true},   {"flag:open_cafe", false}, {"!flag:open_cafe", true},
        {"anyused:2,18,19,20 !used:2,18,19,20", true},
        {"used:0 !flag:put_item0", false},
        {"!used:0 | flag:put_item0", true},
        {"flag:open_cafe | used:19 | held:2", false},
        {"flag:open_cafe | held:0", true},
    };
    // Terms side by side must all hold, and a bar separates alternatives. With item 0 got and
    // put_item0 set, "used:0 !flag:put_item0" fails on both terms, while "flag:open_cafe | held:0"
    // holds through its second half.
    for (const Case& c : cases) {
        StateCondition cond;
        std::string error;
        ASSERT_TRUE(cond.Parse(c.text, error)) << c.text << ": " << error;
        EXPECT_EQ(cond.Holds(), c.holds) << c.text;
    }
    for (const char* bad : {"got:0", "held:", "held:x", "used:1,,2", "used:123", "found:36", "flag:no_such_flag", "flag:",
                            "| held:0", "held:0 |", "held:0 | | held:1", "held"}) {
        StateCondition cond;
        std::string error;
        EXPECT_FALSE(cond.Parse(bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << bad << ": " << error;  // names the whole condition
    }
}

// A broken condition or mismatched lists in a template are data errors that name the file,
// the object and the bad words; a sound one is none.
TEST_F(StateConditionTest, TheDataCheckNamesABrokenCondition) {
    // In root the first alternative is sound, yet the misspelt second one must still be reported.
    // In a the lists have lengths 2, 2 and 1. Object b is well formed and so adds no expected
    // line.
    GameHarness::AddFixture("t/state_views.yaml", R"(
name: root
StateShow: {objects: [a], when: ["found:0 | flg:open_cafe"]}
children:
  - name: a
    text: {text: "x"}
    StateCaption: {when: ["used:1", "held:2"], text: ["one", "two"], ja: ["いち"]}
  - name: b
    StateShow: {objects: [a], when: ["!used:0,1 | flag:open_cafe"]}
)");
    std::vector<std::string> ours;
    // CheckAll covers the whole data root, so only problems whose text starts with this fixture's
    // path are kept.
    for (const auto& p : engine::Resources::CheckAll())
        if (p.rfind("t/state_views.yaml", 0) == 0) ours.push_back(p);
    // Sorting frees the comparison from the order of reporting; 'root' precedes 'root/a' because a
    // quote sorts before a slash.
    std::sort(ours.begin(), ours.end());
    const std::vector<std::string> expected = {
        "t/state_views.yaml: object 'root': StateShow: bad state condition term 'flg:open_cafe' in \"found:0 | flg:open_cafe\"",
        "t/state_views.yaml: object 'root/a': StateCaption: when, text and ja differ in length",
    };
    EXPECT_EQ(ours, expected);
}

}  // namespace
