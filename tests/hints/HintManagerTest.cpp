#include <gtest/gtest.h>

#include <algorithm>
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
        // The tile board solved without the computer: its hint goes, the computer is not needed.
        {14, {{"hanamaru", "open_greenbox"}, {}}, true},
        {14, {{"open_greenbox"}, {}}, false},
        // The bells rung by a guess, before the plate: the steps that lead to it are moot.
        {22, {{"bell_ok"}, {}}, true},
        {28, {{"bell_ok"}, {}}, true},
        {31, {{"quovacom_go", "from_end1", "from_end2"}, {}}, false},
    };
    for (const Case& c : cases) {
        Global g = Make(c.state);
        EXPECT_EQ(HintManager::Done(c.hint, g), c.done) << "hint " << c.hint;
    }
}

// Each step alone takes away its own hint, and only those whose whole condition it also
// meets: a row of the removal table naming the wrong item or flag shows up here.
TEST(HintManagerTest, EachStepTakesAwayItsOwnHint) {
    struct Condition {
        const char* flag;
        std::vector<int> found;
        std::vector<int> used;
    };
    const Condition conditions[30] = {
        {"open_cafe", {}, {}},       {nullptr, {1}, {}},          {nullptr, {3}, {}},
        {nullptr, {11, 18}, {4}},    {"open_scene3gate", {}, {}}, {"open_bardoor", {}, {}},
        {nullptr, {10}, {}},         {nullptr, {14}, {}},         {nullptr, {15}, {}},
        {nullptr, {19}, {}},         {nullptr, {16}, {}},         {nullptr, {}, {10, 14, 17}},
        {nullptr, {20}, {}},         {"pcnum_ok", {}, {}},        {nullptr, {21}, {}},
        {"push_bookbutton", {}, {}}, {nullptr, {22}, {}},         {nullptr, {34}, {}},
        {nullptr, {24}, {}},         {nullptr, {26}, {}},         {"open_scene5door", {}, {}},
        {nullptr, {27}, {}},         {nullptr, {28, 29}, {}},     {nullptr, {30}, {}},
        {"switch_on", {}, {}},       {nullptr, {31}, {}},         {nullptr, {32}, {}},
        {nullptr, {33}, {}},         {"bell_ok", {}, {}},         {"quovacom_go", {}, {}},
    };
    // A step also takes away the hints it makes moot.
    auto moot = [](int hint, const State& s) {
        bool bells = std::find(s.flags.begin(), s.flags.end(), std::string("bell_ok")) != s.flags.end();
        return hint >= 22 && hint <= 28 && bells;
    };
    auto meets = [](const Condition& c, const State& s) {
        if (c.flag && std::find(s.flags.begin(), s.flags.end(), c.flag) == s.flags.end()) return false;
        for (int item : c.found)
            if (!s.statuses.count(item)) return false;
        for (int item : c.used)
            if (!s.statuses.count(item) || s.statuses.at(item) != "used") return false;
        return true;
    };
    for (int n = 1; n <= 30; ++n) {
        const Condition& c = conditions[n - 1];
        // Found items as "got", so that a hint wanting them used stays.
        State step;
        if (c.flag) step.flags.push_back(c.flag);
        for (int item : c.found) step.statuses[item] = "got";
        for (int item : c.used) step.statuses[item] = "used";
        Global g = Make(step);
        std::vector<int> expected;
        for (int m = 1; m <= 30; ++m)
            if (!meets(conditions[m - 1], step) && !moot(m, step)) expected.push_back(m);
        expected.push_back(31);
        EXPECT_EQ(Remaining(g), expected) << "the step of hint " << n;
        EXPECT_TRUE(HintManager::Done(n, g)) << n;
    }
}

}  // namespace
