#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "hints/HintBook.h"
#include "state/Global.h"
#include "tests/support/DataCopy.h"

namespace {

struct State {
    std::vector<std::string> flags;
    std::map<int, std::string> statuses;
};

// The game state the book reads: this one, while it lives.
struct Game {
    Global g;
    explicit Game(const State& s) {
        g.status.assign(g.totalItems, "");
        for (const auto& f : s.flags) *g.FlagByName(f) = true;
        for (const auto& [item, status] : s.statuses) g.status[item] = status;
        Global::instance = &g;
    }
    ~Game() { Global::instance = nullptr; }
};

bool Done(int n) { return HintBook::Current().Done(n); }

std::vector<int> Remaining() {
    std::vector<int> out;
    for (int n = 1; n <= HintBook::Current().Count(); ++n)
        if (!Done(n)) out.push_back(n);
    return out;
}

TEST(HintManagerTest, NewGameKeepsEveryHint) {
    Game game({});
    EXPECT_EQ(Remaining().size(), 31u);
}

TEST(HintManagerTest, EverythingUpToTheFirstEndingLeavesOnlyTheLast) {
    State all;
    for (const auto& f : Global::Flags()) all.flags.push_back(f.name);
    for (int item = 0; item < 35; ++item) all.statuses[item] = "used";
    Game game(all);
    EXPECT_EQ(Remaining(), std::vector<int>{31});
    // Found but not used counts as found.
    for (int item = 0; item < 35; ++item) game.g.status[item] = "got";
    for (int n : {4, 12}) EXPECT_FALSE(Done(n)) << n;
    EXPECT_TRUE(Done(23));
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
        Game game(c.state);
        EXPECT_EQ(Done(c.hint), c.done) << "hint " << c.hint;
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
        Game game(step);
        std::vector<int> expected;
        for (int m = 1; m <= 30; ++m)
            if (!meets(conditions[m - 1], step) && !moot(m, step)) expected.push_back(m);
        expected.push_back(31);
        EXPECT_EQ(Remaining(), expected) << "the step of hint " << n;
        EXPECT_TRUE(Done(n)) << n;
    }
}

// The list shows the steps reached and not done: one card at a new game, never a later
// area's before it is reached, and the ending's card only once home.
TEST(HintManagerTest, OnlyStepsReachedAndNotDoneAreListed) {
    State bar{{"open_cafe", "open_scene3gate", "open_bardoor"}, {}};
    State mansion{{"open_cafe", "open_scene3gate", "open_bardoor", "pcnum_ok", "push_bookbutton"}, {}};
    for (int item : {1, 3, 4, 10, 14, 15, 16, 17, 19, 20, 21, 22}) mansion.statuses[item] = "used";
    mansion.statuses[11] = mansion.statuses[18] = mansion.statuses[34] = "got";
    State home = mansion;
    for (const char* f : {"open_scene5door", "bell_ok", "quovacom_go"}) home.flags.push_back(f);
    home.statuses[24] = home.statuses[26] = "used";
    const std::pair<State, std::vector<int>> cases[] = {
        {{}, {1}},
        {{{"open_cafe"}, {}}, {2}},
        {{{"open_cafe"}, {{1, "got"}}}, {3}},
        {bar, {2, 7, 8, 9, 10, 11}},
        {mansion, {19, 20, 21}},
        {home, {31}},
    };
    for (const auto& [state, listed] : cases) {
        Game game(state);
        EXPECT_EQ(HintBook::Current().Listed(), listed) << "listed first: " << listed.front();
    }
}

// The checker names the file and the card for a condition naming an unknown flag or item,
// a card with no rule, a card after the permanent one and an answer quoting nothing.
TEST(HintManagerTest, TheCheckerRefusesBrokenCards) {
    const std::string file = "hints/cards.yaml";
    {
        DataCopy data;
        ASSERT_TRUE(data.Rewrite(file, "done_when: \"flag:open_cafe\"", "done_when: \"flag:open_cafee\""));
        ASSERT_TRUE(data.Rewrite(file, "done_when: \"found:1\"", "done_when: \"found:40\""));
        ASSERT_TRUE(data.Rewrite(file, "done_when: \"found:3\"", "done_when: \"\""));
        std::string out;
        EXPECT_EQ(data.Game("--check-data", out), 1) << out;
        for (const char* problem :
             {"hints/cards.yaml: object 'cards/cafe_lamps': HintCard: done_when: bad state condition term 'flag:open_cafee'",
              "hints/cards.yaml: object 'cards/rabbit_hutch': HintCard: done_when: bad state condition term 'found:40'",
              "hints/cards.yaml: object 'cards/table_box': HintCard: done_when is empty"})
            EXPECT_NE(out.find(problem), std::string::npos) << problem << "\nin:\n" << out;
    }
    {
        DataCopy data;
        ASSERT_TRUE(data.Rewrite(file, "code: GameScenes/scene3.gate_solution", "code: GameScenes/scene3.gate_code"));
        std::ifstream in(data.Path(file));
        std::stringstream cards;
        cards << in.rdbuf();
        data.Write(file, cards.str() + R"(  - name: late
    HintCard: {done_when: "flag:eat_ice", nudge: a, nudge_ja: a, where: b, where_ja: b, answer: c, answer_ja: c}
)");
        std::string out;
        EXPECT_EQ(data.Game("--check-data", out), 1) << out;
        for (const char* problem :
             {"hints/cards.yaml: object 'cards/gate_clock': code \"GameScenes/scene3.gate_code\" names no text field",
              "hints/cards.yaml: object 'cards/late': a hint after the permanent 'cards/second_ending'"})
            EXPECT_NE(out.find(problem), std::string::npos) << problem << "\nin:\n" << out;
    }
}

}  // namespace
