// The shared location patterns, driven through a probe location built only for these tests.
#include <gtest/gtest.h>

#include "inventory/Item.h"
#include "script/LocationScript.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

// Gives the tests public methods that forward to the patterns of LocationScript with fixed
// arguments. The object handles are filled from the template through the registered fields; the
// flags and strings are the state the patterns read and change.
class PatternProbe : public LocationScript {
public:
    std::vector<engine::Obj> labels, states;
    engine::Obj notice, panel, closed, open, comment, pickup;
    // Has to agree with the template, where closed starts active and open starts hidden.
    bool lidClosed = true;
    // The first collects the syllables pressed so far; the second holds the letter of the selector
    // state now shown.
    std::string input, answer;

    // Wheels hands out the list kept in Global by reference, so a step changes the kept digits as
    // well as the label.
    void Step(int wheel, bool precondition) { StepWheel(G().Wheels("test.dial", 4), labels, wheel, precondition, notice); }
    bool Enter(const std::string& solution) { return WheelsShow(labels, solution); }
    // "ma" tests for the solution, "ba" does not, as the black box's buttons do.
    bool PressKey(const std::string& syllable) {
        // A press that is not accepted ends here, before the solution is looked for.
        if (!Press(input, syllable)) return false;
        // The solution may stand anywhere in the input, so wrong syllables before it do no harm,
        // and the whole input need not match.
        if (syllable != "ma" || !Contains(input, "mababama")) return false;
        Solve(&Global::open_blackbox, [] {});
        return true;
    }
    // The letters run parallel to states, and clicked is the index of the state now shown:
    // Cycle(0) moves from "g" to "b".
    void Cycle(size_t clicked) { SelectorStep(states, {"g", "b", "r"}, clicked, answer); }
    void OpenTheLid() { OpenLid(closed, open, &lidClosed); }
    void CloseThePanel() { ClosePanelClosingLid(panel, closed, open, lidClosed); }
    void GatedOpen(int n) { OpenItemGatedLid(n, closed, open, &lidClosed); }
    // Input goes in by reference and grows with accepted presses, so the entry carries over from
    // one call to the next. The result is true only for a press that solves.
    bool PressOn(const std::vector<std::string>& solution, bool precondition, const std::string& text) {
        return PressButton({input, solution, &Global::open_blackbox, precondition, notice}, text, [this] { comment.Show(); });
    }
    bool UseOn(int n) { return UseSelected(n, [this] { comment.Show(); }); }
    // The closing 3 is the item used up when the dial is solved; a wrong entry leaves it held.
    void EnterTheDial(const std::string& solution) { EnterDial(labels, solution, &Global::open_table, [this] { comment.Show(); }, 3); }
    // One group only, with a pointer to answer, so that what the row patterns restore is seen by
    // the probe and by a later EnterTheRow.
    SelectorRow OneGroup() { return {{states}, {&answer}}; }
    void RestoreRow(const std::vector<std::string>& solution, bool solved) { RowRestore(OneGroup(), {"g", "b", "r"}, solution, solved); }
    bool EnterTheRow(const std::vector<std::string>& solution) {
        return EnterRow(OneGroup(), solution, &Global::open_cafe, [this] { comment.Show(); });
    }
    void RestorePickup(int n, bool revealed) { RestoreRevealedPickup(n, pickup, revealed); }
    using LocationScript::SelectorInput;

protected:
    // Copies the kept wheels to the labels on creation, so a test has to set the wheels before it
    // enters the location.
    void OnCreate() override { ShowWheels(G().Wheels("test.dial", 4), labels); }
};

// Initialised at program start, before any test runs, so the script name is known when the
// template is loaded. The field names here have to match the keys under PatternProbe in the
// template.
const bool registered = engine::Script<PatternProbe>("PatternProbe")
                            .Field("labels", &PatternProbe::labels)
                            .Field("states", &PatternProbe::states)
                            .Field("notice", &PatternProbe::notice)
                            .Field("panel", &PatternProbe::panel)
                            .Field("closed", &PatternProbe::closed)
                            .Field("open", &PatternProbe::open)
                            .Field("comment", &PatternProbe::comment)
                            .Field("pickup", &PatternProbe::pickup)
                            .Register();

// All four labels start at "9", so a label showing another kept digit proves that the creation
// hook ran. Of s0 to s2 only the first is active, which makes "g" the starting state. The two lid
// pictures sit inside the panel and are therefore named by path.
const char* kProbeLocation = R"(name: pattern_probe
size: [1080, 1500]
PatternProbe: {labels: [w0, w1, w2, w3], states: [s0, s1, s2], notice: notice, panel: panel, closed: panel/closed, open: panel/open, comment: comment, pickup: pickup}
children:
  - {name: w0, rect: [0, 0, 100, 100], text: "9"}
  - {name: w1, rect: [100, 0, 100, 100], text: "9"}
  - {name: w2, rect: [200, 0, 100, 100], text: "9"}
  - {name: w3, rect: [300, 0, 100, 100], text: "9"}
  - {name: notice, active: false, rect: [0, 200, 100, 100]}
  - {name: s0, rect: [0, 400, 100, 100]}
  - {name: s1, active: false, rect: [0, 400, 100, 100]}
  - {name: s2, active: false, rect: [0, 400, 100, 100]}
  - {name: comment, active: false, rect: [0, 600, 100, 100]}
  - {name: pickup, active: false, rect: [0, 800, 100, 100]}
  - name: panel
    fill: true
    children:
      - {name: closed, rect: [0, 0, 100, 100]}
      - {name: open, active: false, rect: [0, 0, 100, 100]}
)";

class LocationPatterns : public ::testing::Test {
protected:
    void SetUp() override {
        // The template is added before the launch, and a test then enters it by the same name,
        // pattern_probe.
        GameHarness::AddFixture("GameScenes/pattern_probe.yaml", kProbeLocation);
        ASSERT_TRUE(h.Launch("GameScene")) << h.Error();
        h.Frames(1);
    }
    // Gives a new probe for each visit, with empty input and the template's starting objects.
    // Global is not reset by it, so tests that loop put back the flags they check.
    PatternProbe* Enter() { return h.Enter<PatternProbe>("pattern_probe"); }
    static std::string Label(PatternProbe* p, int i) { return p->labels[i].GetComponent<engine::Text>()->Shown(); }

    GameHarness h;
};

TEST_F(LocationPatterns, DialWheelsStepForwardAndWrapEachOnItsOwnLabel) {
    Global::instance->Wheels("test.dial", 4) = {9, 0, 5, 2};
    PatternProbe* p = Enter();
    ASSERT_NE(p, nullptr);
    // The creation hook shows the kept wheels, not the template's texts.
    EXPECT_EQ(Label(p, 0), "9");
    // This is the label that tells the two sources apart: wheel 0 is "9" in the template as well,
    // but wheel 1 is "0" only in the kept list.
    EXPECT_EQ(Label(p, 1), "0");
    struct Case { int wheel; std::vector<int> wheels; };
    // The cases build on one another. Wheel 0 wraps from 9 to 0 without carrying into wheel 1,
    // wheel 1 then goes 0, 1, 2, and wheel 3 goes from 2 to 3, which leaves 0253 for the check
    // after the loop.
    const Case cases[] = {{0, {0, 0, 5, 2}}, {1, {0, 1, 5, 2}}, {1, {0, 2, 5, 2}}, {3, {0, 2, 5, 3}}};
    for (const auto& c : cases) {
        size_t mark = GameHarness::AudioMark();
        p->Step(c.wheel, true);
        EXPECT_EQ(Global::instance->Wheels("test.dial", 4), c.wheels);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Label(p, i), std::to_string(c.wheels[i])) << "wheel " << i;
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    }
    EXPECT_TRUE(p->Enter("0253"));
    EXPECT_FALSE(p->Enter("0254"));
}

TEST_F(LocationPatterns, DialWithoutPreconditionClicksShowsNoticeAndTurnsNothing) {
    Global::instance->Wheels("test.dial", 4) = {1, 2, 3, 4};
    PatternProbe* p = Enter();
    size_t mark = GameHarness::AudioMark();
    // The click still sounds and the notice appears, but neither the kept digit nor its label
    // moves on from 3.
    p->Step(2, false);
    EXPECT_EQ(Global::instance->Wheels("test.dial", 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Label(p, 2), "3");
    EXPECT_TRUE(p->notice.ActiveSelf());
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
}

TEST_F(LocationPatterns, SyllableLockFindsTheSolutionAfterWrongPressesOnlyOnItsTestingButton) {
    struct Case {
        std::vector<std::string> presses;
        int solvedAt;  // index of the press that solves, -1 for none
    };
    const Case cases[] = {
        {{"ma", "ba", "ba", "ma"}, 3},
        {{"ba", "ba", "ma", "ma", "ba", "ba", "ma"}, 6},  // wrong presses first do no harm
        {{"ma", "ba", "ba"}, -1},                         // incomplete
        {{"ba", "ma", "ba", "ba", "ba"}, -1},             // completed only after a non-testing press
    };
    for (const auto& c : cases) {
        // The flag lives in Global and would otherwise stay set from a case that solved.
        Global::instance->open_blackbox = false;
        PatternProbe* p = Enter();  // a fresh visit starts with an empty input
        ASSERT_TRUE(p->input.empty());
        int solved = -1;
        // Only the first solving press is recorded, since a later testing press can return true
        // again while the solution is still in the input.
        for (size_t i = 0; i < c.presses.size(); ++i)
            if (p->PressKey(c.presses[i]) && solved < 0) solved = static_cast<int>(i);
        EXPECT_EQ(solved, c.solvedAt);
        EXPECT_EQ(Global::instance->open_blackbox, c.solvedAt >= 0);
    }
}

TEST_F(LocationPatterns, RepeatedTestingPressAfterSuccessRepeatsSoundAndSave) {
    PatternProbe* p = Enter();
    for (const char* s : {"ma", "ba", "ba"}) p->PressKey(s);
    size_t mark = GameHarness::AudioMark();
    EXPECT_TRUE(p->PressKey("ma"));
    // Effect 1 is the press itself and effect 0 the solving, in that order.
    EXPECT_EQ(GameHarness::EffectsSince(mark), (std::vector<int>{1, 0}));
    // Removing the key from the store means that the 1 read back at the end can only come from the
    // second solving, not from the first.
    h.Store().DeleteKey("open_blackbox");
    h.Store().Flush();
    mark = GameHarness::AudioMark();
    // The input is not cleared on success: it now reads "mababamama", which still contains the
    // solution, so the lock solves once more.
    EXPECT_TRUE(p->PressKey("ma"));
    EXPECT_EQ(GameHarness::EffectsSince(mark), (std::vector<int>{1, 0}));
    EXPECT_EQ(h.Reread()->GetInt("open_blackbox", -1), 1);
}

TEST_F(LocationPatterns, PressLockTestsWhenTheSolutionsLastEntryIsPressed) {
    struct Case {
        std::vector<std::string> solution, presses;
        bool precondition;
        int solvedAt;  // index of the press that solves, -1 for none
    };
    const Case cases[] = {
        {{"ba", "ma", "ba"}, {"ma", "ba", "ma", "ba"}, true, 3},
        {{"ba", "ma", "ba"}, {"ba", "ma", "ba", "ma"}, true, 2},  // the later press does not test
        {{"ma"}, {"ba", "ba", "ma"}, true, 2},
        {{"ba", "ma", "ba"}, {"ba", "ma", "ba"}, false, -1},      // locked: nothing is entered
    };
    for (const auto& c : cases) {
        Global::instance->open_blackbox = false;
        PatternProbe* p = Enter();
        int solved = -1;
        for (size_t i = 0; i < c.presses.size(); ++i)
            if (p->PressOn(c.solution, c.precondition, c.presses[i]) && solved < 0) solved = static_cast<int>(i);
        EXPECT_EQ(solved, c.solvedAt);
        EXPECT_EQ(Global::instance->open_blackbox, c.solvedAt >= 0);
        EXPECT_EQ(p->comment.ActiveSelf(), c.solvedAt >= 0);
        EXPECT_EQ(p->notice.ActiveSelf(), !c.precondition);
        // Without the precondition the notice is shown instead and nothing is added to the input,
        // so right presses made while locked do not count later.
        EXPECT_EQ(p->input.empty(), !c.precondition);
    }
}

TEST_F(LocationPatterns, ItemUseHotspotActsOnlyWithItsItemSelected) {
    PatternProbe* p = Enter();
    Item* bar = Item::Find();
    bar->OnGet(3);
    bar->OnGet(5);
    // Both items are held, so the refusal below comes from the wrong selection and not from a
    // missing item.
    bar->selected = 5;
    size_t mark = GameHarness::AudioMark();
    EXPECT_FALSE(p->UseOn(3));
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    EXPECT_FALSE(p->comment.ActiveSelf());
    EXPECT_EQ(Global::instance->status[3], "got");
    bar->selected = 3;
    EXPECT_TRUE(p->UseOn(3));
    // The mark was taken before both tries. The refused one made no sound, so the single effect
    // belongs to the successful use.
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    EXPECT_TRUE(p->comment.ActiveSelf());
    EXPECT_EQ(Global::instance->status[3], "used");
}

TEST_F(LocationPatterns, DialEnterClicksOnAWrongEntryAndSolvesOnTheRightOne) {
    Global::instance->Wheels("test.dial", 4) = {5, 3, 2, 8};
    PatternProbe* p = Enter();
    // Solving uses up item 3, so it has to be held first for its status to go from "got" to
    // "used".
    Item::Find()->OnGet(3);
    size_t mark = GameHarness::AudioMark();
    // Only the last digit differs from the wheels, 5328. A wrong entry plays effect 1, the plain
    // click, while the right one plays effect 0.
    p->EnterTheDial("5329");
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    EXPECT_FALSE(Global::instance->open_table);
    EXPECT_FALSE(p->comment.ActiveSelf());
    mark = GameHarness::AudioMark();
    p->EnterTheDial("5328");
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{0});
    EXPECT_TRUE(Global::instance->open_table);
    EXPECT_TRUE(p->comment.ActiveSelf());
    EXPECT_EQ(Global::instance->status[3], "used");
    EXPECT_EQ(h.Reread()->GetInt("open_table", -1), 1);
}

TEST_F(LocationPatterns, SelectorRowRestoresEntersAndKeepsTheSolutionOnceSolved) {
    PatternProbe* p = Enter();
    // Unsolved, the row restores to its first state, "g", whatever the solution is.
    p->RestoreRow({"r"}, false);
    EXPECT_EQ(p->answer, "g");
    EXPECT_TRUE(p->states[0].ActiveSelf());
    EXPECT_FALSE(p->EnterTheRow({"r"}));
    EXPECT_FALSE(Global::instance->open_cafe);
    // Two clicks, on state 0 and then on state 1, take the row from "g" through "b" to "r".
    p->Cycle(0);
    p->Cycle(1);
    EXPECT_TRUE(p->EnterTheRow({"r"}));
    EXPECT_TRUE(Global::instance->open_cafe);
    p->RestoreRow({"r"}, true);
    EXPECT_EQ(p->answer, "r");
    // "r" is the third letter, so a solved row shows the state at index 2 and hides the others.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p->states[i].ActiveSelf(), i == 2);
}

TEST_F(LocationPatterns, RevealedPickupIsGoneOnceFoundElseShownWhileRevealed) {
    struct Case {
        const char* status;
        bool revealed, gone, shown;
    };
    // The status decides first: "got" removes the pickup even while it is revealed, and "used"
    // does so without it. Only with an empty status does revealed choose between shown and hidden.
    const Case cases[] = {{"", false, false, false}, {"", true, false, true}, {"got", true, true, false}, {"used", false, true, false}};
    for (const auto& c : cases) {
        // A new visit per case is needed because an earlier case may have destroyed its pickup.
        PatternProbe* p = Enter();
        Global::instance->status[9] = c.status;
        p->RestorePickup(9, c.revealed);
        // Destruction completes with a frame; before that the handle would still be valid. Once
        // gone, the handle also reads as inactive, so the second check holds for removed pickups
        // too.
        h.Frames(1);
        EXPECT_EQ(!p->pickup.Valid(), c.gone) << c.status << " " << c.revealed;
        EXPECT_EQ(p->pickup.ActiveSelf(), c.shown) << c.status << " " << c.revealed;
    }
}

TEST_F(LocationPatterns, SelectorCyclesThroughItsStatesBackToTheFirst) {
    PatternProbe* p = Enter();
    const std::vector<std::string> expected = {"b", "r", "g", "b"};
    size_t shown = 0;
    for (const auto& letter : expected) {
        p->Cycle(shown);
        // Follows the index the click should have moved to. Four clicks visit 1, 2, 0, 1, so the
        // wrap and the step after it are both covered.
        shown = (shown + 1) % 3;
        EXPECT_EQ(p->answer, letter);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p->states[i].ActiveSelf(), i == shown);
    }
}

TEST_F(LocationPatterns, PanelWithAnOpenLidTakesTwoClicksToClose) {
    PatternProbe* p = Enter();
    p->OpenTheLid();
    ASSERT_FALSE(p->lidClosed);
    size_t mark = GameHarness::AudioMark();
    // With the lid open, this click only shuts the lid, with effect 1, and leaves the panel up.
    // The next click finds the lid closed and hides the panel without a sound.
    p->CloseThePanel();
    EXPECT_TRUE(p->panel.ActiveSelf());
    EXPECT_TRUE(p->lidClosed);
    EXPECT_TRUE(p->closed.ActiveSelf());
    EXPECT_FALSE(p->open.ActiveSelf());
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    mark = GameHarness::AudioMark();
    p->CloseThePanel();
    EXPECT_FALSE(p->panel.ActiveSelf());
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
}

TEST_F(LocationPatterns, ItemGatedLidOpensFirstOnlyWithTheItemThenFreely) {
    PatternProbe* p = Enter();
    Item* bar = Item::Find();
    bar->OnGet(3);
    bar->OnGet(5);
    h.Frames(1);
    struct Step {
        int selected;
        bool opens;
        const char* status3;
    };
    // The refusals come before the success because the success uses up item 3, after which the lid
    // would open with any selection.
    const Step steps[] = {{-1, false, "got"}, {5, false, "got"}, {3, true, "used"}};
    for (const auto& s : steps) {
        p->CloseThePanel();  // back to closed
        // The flag and the two pictures are put back by hand, so each step starts from a closed
        // lid whatever the step before it did.
        p->lidClosed = true;
        p->closed.Show();
        p->open.Hide();
        bar->selected = s.selected;
        p->GatedOpen(3);
        EXPECT_EQ(!p->lidClosed, s.opens) << "selected " << s.selected;
        EXPECT_EQ(Global::instance->status[3], s.status3);
    }
    // Used up: it opens with nothing selected, and nothing more is used.
    p->closed.Show();
    p->open.Hide();
    p->lidClosed = true;
    bar->selected = -1;
    p->GatedOpen(3);
    EXPECT_FALSE(p->lidClosed);
}

// A selector button names its group and state in its argument; anything that names none is
// refused rather than turning a wrong selector.
TEST(SelectorInput, NamesOneGroupAndState) {
    const std::vector<std::string> states = {"d", "r", "w"};
    struct Case {
        const char* which;
        bool statesToo;  // else the group alone
        const char* first;
        bool ok;
        size_t group, state;
    } cases[] = {
        {"a d", true, "", true, 0, 0},     {"c w", true, "", true, 2, 2},
        {"a dummy", true, "dummy", true, 0, 0}, {"a d", true, "dummy", false, 0, 0},
        {"b", false, "", true, 1, 0},      {"d r", true, "", false, 0, 0},
        {"ab r", true, "", false, 0, 0},   {"a", true, "", false, 0, 0},
        {"b r", false, "", false, 0, 0},   {"", true, "", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // Group starts at 99, which no case expects, so an accepted call that forgot to set it
        // would fail. State starts at 0, the value expected where only a group is named.
        size_t group = 99, state = 0;
        EXPECT_EQ(PatternProbe::SelectorInput(c.which, "abc", c.statesToo ? states : std::vector<std::string>{}, group, state,
                                              c.first),
                  c.ok);
        // For refused input only the result is checked; what the two outputs then hold is left
        // open.
        if (!c.ok) continue;
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(state, c.state);
    }
}

}  // namespace
