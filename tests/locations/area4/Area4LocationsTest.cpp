// The bridge, the house's rooms and the bookshelf: their locks with the last element wrong,
// the notices without their precondition, and what a new visit restores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Panels.h"
#include "inventory/Item.h"
#include "locations/area4/Scene4Manager.h"
#include "locations/area4/Scene4_room1Manager.h"
#include "locations/area4/Scene4_room1bookManager.h"
#include "locations/area4/Scene4_room2Manager.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LocationTest.h"

namespace {

// Plays the locks of the bridge, the two rooms and the bookshelf through their managers' own
// handlers, then compares flags, visible objects and sounds. Global holds what outlives a visit,
// while Enter yields the manager of a new one, so a case sets its flags first, enters, and works
// on the pointer it just got. AudioMark is taken before the action under test, which limits
// EffectsSince to the sounds made from there on. In the tile, compass and green box tables the
// last row is a solving one, and the checks after the loop build on the flag it leaves set.
class Area4 : public LocationTest {
protected:
    void SetUp() override { Start(); }
    static std::string Display(Scene4_room1Manager* m) { return m->numText.GetComponent<engine::Text>()->Shown(); }
};

// Clearing pcnum_ok before Enter gives each row a blank keypad: with the flag set, a visit comes
// up showing Open and the check for four dashes would fail. For 294 the display reads 294- before
// enter and ---- after it, so a refused code has to be typed again from the start.
TEST_F(Area4, KeypadComparesTheWholeDisplay) {
    struct Case {
        const char* keys;  // digits, C for the clear key
        bool opens;
        const char* shownBeforeEnter;
    };
    const Case cases[] = {
        {"2940", true, "2940"},
        {"2941", false, "2941"},   // last digit wrong
        {"294", false, "294-"},    // an untyped position keeps its dash
        {"29407", true, "2940"},   // a full display takes no more
        {"11C2940", true, "2940"}, // the clear key starts over
    };
    for (const auto& c : cases) {
        G().pcnum_ok = false;
        auto* m = Enter<Scene4_room1Manager>("scene4_room1");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Display(m), "----");
        // A row is typed left to right, C going to the clear handler and the rest as one-digit
        // strings. In 11C2940 the two ones are wiped first; without the clear the display would
        // fill up as 1129 and take no more.
        for (const char* k = c.keys; *k; ++k) {
            if (*k == 'C') m->btnC();
            else m->numBtn(std::string(1, *k));
        }
        EXPECT_EQ(Display(m), c.shownBeforeEnter) << c.keys;
        // Marked after the typing, so the keys' own sounds stay out and enter must answer with
        // exactly one effect: 0 when it opens, 1 when it refuses.
        size_t mark = GameHarness::AudioMark();
        m->btnE();
        EXPECT_EQ(G().pcnum_ok, c.opens) << c.keys;
        EXPECT_EQ(Display(m), c.opens ? "Open" : "----") << c.keys;
        EXPECT_EQ(m->open_pc.ActiveSelf(), c.opens) << c.keys;
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{c.opens ? 0 : 1}) << c.keys;
    }
}

// Once open, the display keeps its word: keys, clear and enter change nothing and say
// nothing with no item selected, and a new visit shows it again.
TEST_F(Area4, KeypadOnceOpenKeepsItsWordOnEveryVisit) {
    auto* m = Enter<Scene4_room1Manager>("scene4_room1");
    for (const char* d : {"2", "9", "4", "0"}) m->numBtn(d);
    m->btnE();
    ASSERT_EQ(Display(m), "Open");
    size_t mark = GameHarness::AudioMark();
    m->numBtn("5");
    m->btnC();
    m->btnE();
    EXPECT_EQ(Display(m), "Open");
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    // The old pointer belongs to the visit just left. The checks below need the manager of the new
    // one, which has to rebuild the open state from Global.
    m = Enter<Scene4_room1Manager>("scene4_room1");
    EXPECT_TRUE(m->open_pc.ActiveSelf());
    EXPECT_EQ(Display(m), "Open");
    m->numBtn("1");
    EXPECT_EQ(Display(m), "Open");
}

TEST_F(Area4, TileBoardOpensOnlyOnTheWholeSettingAndThenStaysPut) {
    // Clicks per tile from "ka": ta hi ka ta hi is 1 2 0 1 2.
    struct Case {
        std::vector<int> clicks;
        bool solves;
    };
    // Three clicks bring a tile round again, so 4 5 3 1 2 equals 1 2 0 1 2 and solves too. The two
    // failing rows differ from the solution in the last tile, which catches a comparison that
    // stops one short.
    const Case cases[] = {{{1, 2, 0, 1, 2}, true}, {{1, 2, 0, 1, 1}, false}, {{1, 2, 0, 1, 0}, false}, {{4, 5, 3, 1, 2}, true}};
    for (const auto& c : cases) {
        G().hanamaru = false;
        auto* m = Enter<Scene4_room1Manager>("scene4_room1");
        for (int tile = 0; tile < 5; ++tile)
            for (int i = 0; i < c.clicks[tile]; ++i) {
                // Turn is told the syllable the tile shows at that moment, not the one it should
                // reach. Four clicks on tile a send "a ka", "a ta", "a hi", "a ka" and leave it on
                // ta.
                static const char* const syllables[3] = {"ka", "ta", "hi"};
                m->Turn(std::string(1, "abcde"[tile]) + " " + syllables[i % 3]);
            }
        size_t mark = GameHarness::AudioMark();
        m->OkButton();
        EXPECT_EQ(G().hanamaru, c.solves);
        EXPECT_EQ(m->maru.ActiveSelf(), c.solves);
        // A wrong setting stays silent, unlike the keypad, which answers a wrong code with effect
        // 1.
        EXPECT_EQ(GameHarness::EffectsSince(mark), c.solves ? std::vector<int>{0} : std::vector<int>{});
    }
    // Solved: a new visit shows the answer, and no tile turns.
    auto* m = Enter<Scene4_room1Manager>("scene4_room1");
    EXPECT_TRUE(m->a_ta.ActiveSelf() && m->b_hi.ActiveSelf() && m->c_ka.ActiveSelf() && m->d_ta.ActiveSelf() && m->e_hi.ActiveSelf());
    EXPECT_FALSE(m->a_ka.ActiveSelf());
    EXPECT_EQ(m->e_answer, "hi");
    size_t mark = GameHarness::AudioMark();
    // This names the syllable now showing, so a live board would turn the tile on to hi.
    m->Turn("a ta");
    m->OkButton();
    EXPECT_TRUE(m->a_ta.ActiveSelf());
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
}

TEST_F(Area4, StudyRestoresLeverWallAndShelfFromTheState) {
    struct Case {
        bool placed, pulled, pushed;
        bool lever1, lever2, wall, book1, book2;  // lever1 and wall: false means gone or hidden
    };
    // The rows follow the order of play: lever placed, lever pulled, button pushed. Pulling swaps
    // lever1 for lever2, removes the wall and shows book1; the button then replaces book1 with
    // book2.
    const Case cases[] = {
        {false, false, false, false, false, true, false, false},
        {true, false, false, true, false, true, false, false},
        {true, true, false, false, true, false, true, false},
        {true, true, true, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        G().status[21] = c.placed ? "used" : "";
        G().lever_ok = c.pulled;
        G().push_bookbutton = c.pushed;
        auto* m = Enter<Scene4_room1Manager>("scene4_room1");
        // Valid comes first because a pulled lever's object no longer exists. The wanted false
        // covers a hidden lever and a destroyed one alike; the separate Valid check below tells
        // them apart.
        EXPECT_EQ(m->lever1.Valid() && m->lever1.ActiveSelf(), c.lever1);
        EXPECT_EQ(m->lever1_s.Valid() && m->lever1_s.ActiveSelf(), c.lever1);
        EXPECT_EQ(m->lever1.Valid(), !c.pulled);  // a pulled lever's first state is gone
        EXPECT_EQ(m->lever2.ActiveSelf(), c.lever2);
        EXPECT_EQ(m->lever2_s.ActiveSelf(), c.lever2);
        EXPECT_EQ(m->wall.Valid(), c.wall);
        EXPECT_EQ(m->book1.ActiveSelf(), c.book1);
        EXPECT_EQ(m->book2.ActiveSelf(), c.book2);
    }
}

TEST_F(Area4, CompassOpensOnlyOnTheWholeSettingAndKeepsItAfterwards) {
    // Clicks per socket from blank: b y r w is 3 4 1 2.
    struct Case {
        std::vector<int> clicks;
        bool opens;
    };
    // A socket has five states, so 8 9 6 7 leaves the remainders 3 4 1 2 and opens like the first
    // row.
    const Case cases[] = {{{3, 4, 1, 2}, true}, {{3, 4, 1, 1}, false}, {{3, 4, 1, 0}, false}, {{8, 9, 6, 7}, true}};
    using M = Scene4_room2Manager;
    // The index is the number of clicks from blank: 3 is b, 4 is y, 1 is r and 2 is w, for the
    // sockets n, e, s, w in turn. As with the tiles, Turn gets the gem showing before the click.
    static const char* const gems[5] = {"dummy", "r", "w", "b", "y"};
    for (const auto& c : cases) {
        G().open_s4floor = false;
        auto* m = Enter<M>("scene4_room2");
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < c.clicks[s]; ++i) m->Turn(std::string(1, "nesw"[s]) + " " + gems[i % 5]);
        size_t mark = GameHarness::AudioMark();
        m->OkButton();
        EXPECT_EQ(G().open_s4floor, c.opens);
        EXPECT_EQ(m->openlid.ActiveSelf(), c.opens);
        EXPECT_EQ(m->lid_close, !c.opens);
        EXPECT_EQ(GameHarness::EffectsSince(mark), c.opens ? std::vector<int>{0} : std::vector<int>{});
    }
    // A new visit: the hatch shown closed, every socket on its gem, which no longer turns.
    auto* m = Enter<M>("scene4_room2");
    // open_s4floor remembers that the setting was solved, not that the hatch stands open, so a
    // visit starts with the closed lid although the flag is true.
    EXPECT_TRUE(m->closelid.ActiveSelf());
    EXPECT_FALSE(m->openlid.ActiveSelf());
    EXPECT_TRUE(m->n_b.ActiveSelf() && m->e_y.ActiveSelf() && m->s_r.ActiveSelf() && m->w_w.ActiveSelf());
    EXPECT_FALSE(m->n_dummy.ActiveSelf());
    size_t mark = GameHarness::AudioMark();
    m->Turn("n b");
    EXPECT_TRUE(m->n_b.ActiveSelf());
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    // The closed hatch opens now, with a click.
    m->Onclick_closelid();
    EXPECT_TRUE(m->openlid.ActiveSelf());
    // The mark dates from before the dead Turn, which was just seen to be silent, so this single
    // effect 1 belongs to the hatch click. Solving gave effect 0.
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
}

TEST_F(Area4, GreenBoxRecordsOnlyWhatIsPressedAfterTheBoardAndOpensOnHi) {
    struct Case {
        const char* before;  // pressed while the board is unsolved: the notice, nothing kept
        const char* after;   // t for ta, h for hi
        bool opens;
    };
    // The solution is hi ta ta ta hi; the capital H marks the final press and is sent as hi like
    // the small one. In the third row, htt before the board and tH after it would add up to the
    // solution, so opening there would mean that refused presses were stored.
    const Case cases[] = {
        {"", "htttH", true},
        {"", "htttt", false},        // last press wrong
        {"htt", "tH", false},        // the earlier presses were not kept
        {"", "hthhtttttthtttH", true},  // wrong presses first do no harm
    };
    for (const auto& c : cases) {
        G().hanamaru = false;
        G().open_greenbox = false;
        auto* m = Enter<Scene4_room2Manager>("scene4_room2");
        for (const char* k = c.before; *k; ++k) {
            size_t mark = GameHarness::AudioMark();
            if (*k == 't') m->PushGreenBox("ta");
            else m->PushGreenBox("hi");
            EXPECT_TRUE(m->lockkey.ActiveSelf());
            EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
            // Closing the notice after each press makes the next check prove that the new press
            // opened it again, not that it was left over from the one before.
            engine::World::Get().FindComponent<engine::Panels>()->Close(m->lockkey);
        }
        EXPECT_EQ(m->green_answer, "");
        // The flag flips in mid-visit under the same manager, so the buttons have to read it at
        // the press and not once on entry.
        G().hanamaru = true;
        for (const char* k = c.after; *k; ++k) {
            if (*k == 't') m->PushGreenBox("ta");
            else m->PushGreenBox("hi");
        }
        h.Frames(1);  // destroyed objects go at the end of the frame
        EXPECT_EQ(G().open_greenbox, c.opens) << c.before << "|" << c.after;
        EXPECT_EQ(m->close_glid.Valid(), !c.opens);
        EXPECT_FALSE(m->lockkey.ActiveSelf());
    }
    // Open: the buttons are dead, not even a click.
    auto* m = Enter<Scene4_room2Manager>("scene4_room2");
    EXPECT_FALSE(m->close_glid.Valid());
    EXPECT_TRUE(m->open_glid.ActiveSelf());
    size_t mark = GameHarness::AudioMark();
    m->PushGreenBox("hi");
    m->PushGreenBox("ta");
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    EXPECT_EQ(m->green_answer, "");
}

// Coins 10, 14 and 17 pay the toll. With two in hand, offering one brings up the notice with
// effect 1 and the coin keeps its "got" status, so trying early costs nothing.
TEST_F(Area4, TollTakesCoinsOnlyOnceAllThreeAreFound) {
    Item* bar = Item::Find();
    bar->OnGet(10);
    bar->OnGet(14);
    h.Frames(1);
    auto* m = Enter<Scene4Manager>("scene4");
    Click("TollButton");
    bar->selected = 10;
    size_t mark = GameHarness::AudioMark();
    m->UseItem();
    EXPECT_TRUE(m->toll_com.ActiveSelf());
    EXPECT_EQ(G().status[10], "got");
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    engine::World::Get().FindComponent<engine::Panels>()->Close(m->toll_com);
    EXPECT_FALSE(m->toll_com.ActiveSelf());

    bar->OnGet(17);
    h.Frames(1);
    struct Pay {
        int coin;
        std::vector<int> sounds;
        bool bridgeGone;
    };
    // Found as 10, 14, 17 but paid as 17, 10, 14. Each coin makes effect 1, and the third adds
    // effect 0 as the bridge opens.
    const Pay pays[] = {{17, {1}, false}, {10, {1}, false}, {14, {1, 0}, true}};
    for (const auto& p : pays) {
        bar->selected = p.coin;
        mark = GameHarness::AudioMark();
        m->UseItem();
        EXPECT_EQ(G().status[p.coin], "used");
        EXPECT_EQ(GameHarness::EffectsSince(mark), p.sounds) << p.coin;
        // closebridge is destroyed rather than hidden, and destroyed objects go at the end of a
        // frame, so Valid is asked after one has run.
        h.Frames(1);
        EXPECT_EQ(!m->closebridge.Valid(), p.bridgeGone) << p.coin;
        EXPECT_EQ(m->up_toll.ActiveSelf(), !p.bridgeGone) << p.coin;
    }
    m = Enter<Scene4Manager>("scene4");
    EXPECT_FALSE(m->closebridge.Valid());
    Click("TollButton");
    EXPECT_FALSE(m->up_toll.ActiveSelf());
}

TEST_F(Area4, BookThreeWaitsForBothFirstBooksAndEveryVisitStartsOver) {
    auto* m = Enter<Scene4_room1bookManager>("scene4_room1book");
    struct Step {
        void (Scene4_room1bookManager::*click)();
        bool book3Moved;
        std::vector<int> sounds;
    };
    // Book 3 is tried with neither neighbour moved, then with book 2 alone, and both tries must be
    // silent. Once book 1 has moved too, the same click shifts it and swaps book4_1 for book4_2.
    const Step steps[] = {{&Scene4_room1bookManager::Onclick_book3_1, false, {}},
                          {&Scene4_room1bookManager::Onclick_book2_1, false, {1}},
                          {&Scene4_room1bookManager::Onclick_book3_1, false, {}},
                          {&Scene4_room1bookManager::Onclick_book1_1, false, {1}},
                          {&Scene4_room1bookManager::Onclick_book3_1, true, {1}}};
    for (const auto& s : steps) {
        size_t mark = GameHarness::AudioMark();
        (m->*s.click)();
        EXPECT_EQ(m->book3_2.ActiveSelf(), s.book3Moved);
        EXPECT_EQ(m->book4_2.ActiveSelf(), s.book3Moved);
        EXPECT_EQ(m->book4_1.ActiveSelf(), !s.book3Moved);
        EXPECT_EQ(GameHarness::EffectsSince(mark), s.sounds);
    }
    m = Enter<Scene4_room1bookManager>("scene4_room1book");
    EXPECT_TRUE(m->book1_1.ActiveSelf() && m->book2_1.ActiveSelf() && m->book3_1.ActiveSelf() && m->book4_1.ActiveSelf());
    EXPECT_FALSE(m->book1_move || m->book2_move || m->book3_move);
    // The button saves its flag through the move back to the study.
    m->PushButton();
    // The frame lets the move to the study take place, which the last check confirms by finding
    // that room's manager.
    h.Frames(1);
    EXPECT_TRUE(G().push_bookbutton);
    // The default of -1 tells a key that was not saved from one saved as 0.
    EXPECT_EQ(h.Reread()->GetInt("push_bookbutton", -1), 1);
    EXPECT_NE(engine::World::Get().FindComponent<Scene4_room1Manager>(), nullptr);
}

}  // namespace
