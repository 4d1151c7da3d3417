#include <gtest/gtest.h>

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
    for (const Case& c : cases) {
        StateCondition cond;
        std::string error;
        ASSERT_TRUE(cond.Parse(c.text, error)) << c.text << ": " << error;
        EXPECT_EQ(cond.Holds(), c.holds) << c.text;
    }
    for (const char* bad : {"got:0", "held:", "held:x", "used:1,,2", "used:123", "flag:no_such_flag", "flag:",
                            "| held:0", "held:0 |", "held:0 | | held:1", "held"}) {
        StateCondition cond;
        std::string error;
        EXPECT_FALSE(cond.Parse(bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << bad << ": " << error;  // names the whole condition
    }
}

}  // namespace
