#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hints/HintManager.h"
#include "state/Global.h"

namespace {

struct State {
    std::vector<std::string> flags;
    std::map<int, std::string> statuses;
};

Global Make(const State& s) {
    Global g;
    g.status.assign(g.totalItems, "");
    for (const auto& f : s.flags) *g.FlagByName(f) = true;
    for (const auto& [item, status] : s.statuses) g.status[item] = status;
    return g;
}

std::vector<int> Remaining(Global& g) {
    std::vector<int> out;
    for (int n = 1; n <= HintManager::kHints; ++n)
        if (!HintManager::Done(n, g)) out.push_back(n);
    return out;
}

TEST(HintManagerTest, NewGameKeepsEveryHint) {
    Global g = Make({});
    EXPECT_EQ(Remaining(g).size(), 31u);
}

TEST(HintManagerTest, EverythingUpToTheFirstEndingLeavesOnlyTheLast) {
    State all;
    for (const auto& f : Global::Flags()) all.flags.push_back(f.name);
    for (int item = 0; item < 35; ++item) all.statuses[item] = "used";
    Global g = Make(all);
    EXPECT_EQ(Remaining(g), std::vector<int>{31});
    // Found but not used counts as found.
    for (int item = 0; item < 35; ++item) g.status[item] = "got";
    for (int n : {4, 12}) EXPECT_FALSE(HintManager::Done(n, g)) << n;
    EXPECT_TRUE(HintManager::Done(23, g));
}

TEST(HintManagerTest, HintsWithSeveralConditionsWaitForAllOfThem) {
    struct Case {
        int hint;
        State state;
        bool done;
    };
    const Case cases[] = {
        {4, {{}, {{4, "got"}, {11, "got"}, {18, "got"}}}, false},
        {4, {{}, {{4, "used"}, {11, "got"}}}, false},
        {4, {{}, {{4, "used"}, {11, "used"}, {18, "got"}}}, true},
        {12, {{}, {{10, "used"}, {14, "used"}, {17, "got"}}}, false},
        {12, {{}, {{10, "used"}, {14, "used"}, {17, "used"}}}, true},
        {23, {{}, {{28, "got"}}}, false},
        {23, {{}, {{29, "used"}}}, false},
        {23, {{}, {{28, "got"}, {29, "used"}}}, true},
        {25, {{"switch_on"}, {}}, true},
        {31, {{"quovacom_go", "from_end1", "from_end2"}, {}}, false},
    };
    for (const Case& c : cases) {
        Global g = Make(c.state);
        EXPECT_EQ(HintManager::Done(c.hint, g), c.done) << "hint " << c.hint;
    }
}

}  // namespace
