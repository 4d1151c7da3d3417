// The gate, the street and the bar: their locks, notices and what a new visit restores.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Panels.h"
#include "inventory/Item.h"
#include "locations/area3/Scene3Manager.h"
#include "locations/area3/Scene3_bar2Manager.h"
#include "locations/area3/scene3_bar1Manager.h"
#include "locations/area3/scene3_streetManager.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LocationTest.h"

namespace {

using Area3 = LocationTest;

// Each lock: the answer with its last element changed stays shut, silently or with a click;
// the right last element then opens it.
TEST_F(Area3, LocksStayShutWithTheLastElementWrongAndOpenWithTheRightOne) {
    struct Case {
        const char* lock;
        bool Global::*flag;
        // Both steps run in the same visit. The fix looks up the manager already there instead of
        // entering again, so it has to succeed on top of whatever the wrong answer left behind.
        std::function<void(Area3&)> wrong, fix;
    };
    const Case cases[] = {
        {"gate 8 1 4",
         &Global::open_scene3gate,
         [](Area3& t) {
             // Item 8 is the gate's precondition; without it the wheels only bring up the notice.
             G().status[8] = "got";
             // The three wheels are set before entering, which avoids turning them one step at a
             // time. They differ from the solution 8 1 5 only in the last.
             G().Wheels("Scene3Manager.gate_solution", 3) = {8, 1, 4};
             t.Enter<Scene3Manager>("scene3")->onLever_enter();
         },
         [](Area3&) {
             auto* m = engine::World::Get().FindComponent<Scene3Manager>();
             // Wheel 2 is the third one, and a single step takes it from 4 to 5.
             m->onLever_inputBtn(2);
             m->onLever_enter();
         }},
        {"bar door hi pu ma ma",
         &Global::open_bardoor,
         [](Area3& t) {
             auto* m = t.Enter<scene3_streetManager>("scene3_street");
             // The right last entry follows the wrong one, but hi pu ma ma ho nowhere contains hi
             // pu ma ho in a row, so the late correction must not open the door.
             for (const char* entry : {"hi", "pu", "ma", "ma", "ho"}) m->Push(entry);
         },
         [](Area3&) {
             auto* m = engine::World::Get().FindComponent<scene3_streetManager>();
             for (const char* entry : {"hi", "pu", "ma", "ho"}) m->Push(entry);
         }},
        {"beer stand tu ma shi ha tu shi",
         &Global::open_beer,
         [](Area3& t) {
             // The beer stand takes input only once item 15 has been used.
             G().status[15] = "used";
             auto* m = t.Enter<Scene3Manager>("scene3");
             for (const char* entry : {"tu", "ma", "shi", "ha", "tu", "shi", "ma"}) m->PushBeer(entry);
         },
         [](Area3&) {
             auto* m = engine::World::Get().FindComponent<Scene3Manager>();
             for (const char* entry : {"tu", "ma", "shi", "ha", "tu", "ma"}) m->PushBeer(entry);
         }},
        {"sofa d b e c a d b",
         &Global::stairs_ok,
         [](Area3& t) {
             // The sofa's letters need the biscuit board solved first; otherwise Letter shows a
             // notice.
             G().open_barchair = true;
             auto* m = t.Enter<Scene3_bar2Manager>("scene3_bar2");
             for (const char* entry : {"d", "b", "e", "c", "a", "d", "b", "a"}) m->Letter(entry);
         },
         [](Area3&) {
             auto* m = engine::World::Get().FindComponent<Scene3_bar2Manager>();
             for (const char* entry : {"d", "b", "e", "c", "a", "d", "a"}) m->Letter(entry);
         }},
        {"biscuit board 3 1 4 3",
         &Global::open_barchair,
         [](Area3& t) {
             auto* m = t.Enter<scene3_bar1Manager>("scene3_bar1");
             Hold(14);
             // Every plate starts at 1 and each turn adds one. Two turns bring a to 3, b stays at
             // 1, three bring c to 4 and two bring d to 3, which gives 3 1 4 3.
             for (const char* plate : {"a", "a", "c", "c", "c", "d", "d"}) m->Turn(plate);
             m->OkButton();
         },
         [](Area3&) {
             auto* m = engine::World::Get().FindComponent<scene3_bar1Manager>();
             // Around the cycle once more, to 2.
             for (int i = 0; i < 3; ++i) m->Turn("d");
             // The three turns take d from 3 through 4 and 1 to 2, making 3 1 4 2. The board is
             // judged when OK is pressed.
             m->OkButton();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        Start();
        // Marked before the location is entered, so the success sound is ruled out for the entry
        // as well as for the wrong answer.
        size_t mark = GameHarness::AudioMark();
        c.wrong(*this);
        EXPECT_FALSE(G().*c.flag);
        for (int e : GameHarness::EffectsSince(mark)) EXPECT_NE(e, 0) << "a wrong answer played the success sound";
        mark = GameHarness::AudioMark();
        c.fix(*this);
        EXPECT_TRUE(G().*c.flag);
        std::vector<int> effects = GameHarness::EffectsSince(mark);
        ASSERT_FALSE(effects.empty());
        // The success must be the last sound; the clicks of the input may come before it.
        EXPECT_EQ(effects.back(), 0);
        // Saved with the solve step.
        for (const auto& f : Global::Flags())
            if (f.field == c.flag) {
                // Flags are stored as integers under their table key, with 1 for true. The default
                // 0 makes an unsaved flag fail.
                EXPECT_EQ(h.Store().GetInt(f.key, 0), 1) << f.key;
            }
    }
}

// A lock without its precondition shows its notice (or, for the board and the device, does
// nothing at all) and takes no input.
TEST_F(Area3, InputsWithoutTheirPreconditionShowTheNoticeAndTakeNothing) {
    Start();
    // Uneven values make any change visible: a turn of wheel 1 would give 3 1 9.
    G().Wheels("Scene3Manager.gate_solution", 3) = {3, 0, 9};
    auto* gate = Enter<Scene3Manager>("scene3");
    size_t mark = GameHarness::AudioMark();
    gate->onLever_inputBtn(1);
    EXPECT_EQ(G().Wheels("Scene3Manager.gate_solution", 3), (std::vector<int>{3, 0, 9}));
    EXPECT_TRUE(gate->lockkey.ActiveSelf());
    gate->PushBeer("shi");
    gate->PushBeer("ma");
    EXPECT_TRUE(gate->lockkey2.ActiveSelf());
    EXPECT_EQ(gate->beer_answer, "");
    // One click for the wheel and one for each of the two beer buttons; a refused press is still
    // heard.
    EXPECT_EQ(GameHarness::EffectsSince(mark), (std::vector<int>{1, 1, 1}));
    mark = GameHarness::AudioMark();
    // Closing the notice through Panels is silent, while the notice's own handler below plays the
    // click.
    engine::World::Get().FindComponent<engine::Panels>()->Close(gate->lockkey2);
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    gate->Onclick_lockkey();
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});

    auto* room = Enter<Scene3_bar2Manager>("scene3_bar2");
    mark = GameHarness::AudioMark();
    room->Letter("a");
    EXPECT_TRUE(room->lockkey.ActiveSelf());
    // The refused letter must not be kept, or it would become part of the answer once the sofa
    // accepts input.
    EXPECT_EQ(room->sofa_answer, "");
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    // The device before the fuse: numbered buttons dead, OFF only takes the fuse itself.
    Hold(10);
    mark = GameHarness::AudioMark();
    room->Light(3);
    room->Cpoff();
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    // The bis object still exists, so item 10 was not accepted as the fuse. The restore test lists
    // it as gone once item 15 is used.
    EXPECT_TRUE(room->bis.Valid());
    EXPECT_FALSE(room->button3.ActiveSelf());
    EXPECT_FALSE(room->buttonoff.ActiveSelf());

    auto* bar = Enter<scene3_bar1Manager>("scene3_bar1");
    // Neither value is 14, the item held when the lock test turns these plates.
    for (int selected : {-1, 9}) {
        Item::Find()->selected = selected;
        mark = GameHarness::AudioMark();
        bar->Turn("b");
        // The plate keeps its starting value 1 and the picture that goes with it, so the number
        // and the display stay in step.
        EXPECT_EQ(bar->b_answer, 1);
        EXPECT_TRUE(bar->bis_b1.ActiveSelf());
        EXPECT_FALSE(bar->coin_b2.ActiveSelf());
        EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    }
}

// What a new visit shows from the saved state.
TEST_F(Area3, ReenteringRestoresEachLocationFromTheState) {
    struct Case {
        const char* what;
        const char* location;
        std::function<void()> state;
        std::vector<std::string> shown, hidden, gone;
    };
    const Case cases[] = {
        {"fresh gate", "scene3", [] {}, {"closegate", "item7"}, {"opengate", "item16", "inputnum", "beer"}, {}},
        {"gate open, bottle on the tray", "scene3",
         [] {
             G().open_scene3gate = true;
             G().open_beer = true;
             // A used item 7 is gone from the gate just as a taken one would be; using it does not
             // put it back.
             G().status[7] = "used";
         },
         {"opengate", "item16"}, {}, {"closegate", "item7"}},
        {"bottle taken", "scene3",
         [] {
             G().open_beer = true;
             // The taken bottle outranks the solved stand: open_beer alone would show item16, but
             // with status 16 "got" it is gone.
             G().status[16] = "got";
         },
         {}, {}, {"item16"}},
        {"bar door open", "scene3_street", [] { G().open_bardoor = true; }, {"opendoor"}, {"cafeboard", "bardoor"}, {"closedoor"}},
        {"cat has spoken, board solved", "scene3_bar1",
         [] {
             G().catcom_ok = true;
             // Solving the board removes board and lid and reveals the tray item9, whereas the cat
             // depends on its own flag.
             G().open_barchair = true;
         },
         {"cat", "item9"}, {"catcom", "up_chair"}, {"board", "lid"}},
        {"tray taken", "scene3_bar1", [] { G().status[9] = "got"; }, {"board", "bis_a1"}, {"cat", "bis_a2", "coin_a1"}, {"item9"}},
        {"fuse in, stairs down", "scene3_bar2",
         [] {
             G().status[15] = "used";
             // Two separate facts: the used fuse swaps bis for the OFF button, and stairs_ok
             // lowers the stairs and uncovers item19.
             G().stairs_ok = true;
         },
         {"stairs", "buttonoff", "item19", "cushion1"}, {"upsofa", "button1", "tu", "cushion2"}, {"bis"}},
        {"twine and medal taken", "scene3_bar2",
         [] {
             // Both "used" and "got" count as taken, so item12 and item19 are gone alike. The fuse
             // is not in, which is why bis is still shown here.
             G().status[12] = "used";
             G().status[19] = "got";
         },
         {"bis"}, {"stairs", "buttonoff"}, {"item12", "item19"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row keeps flags of earlier rows out; the bottle row, for instance,
        // would otherwise inherit a used item 7.
        Start();
        c.state();
        ExpectVisit(c.location, c.shown, c.hidden, c.gone);
    }
}

// Once the beer stand's input holds the code, every Push_ma repeats the success, also after
// the bottle is taken, without bringing the bottle back.
TEST_F(Area3, BeerStandRepeatsItsSuccessWithoutRestoringTheTakenBottle) {
    Start();
    G().status[15] = "used";
    auto* m = Enter<Scene3Manager>("scene3");
    // Three stray entries precede the code tu ma shi ha tu ma. It still counts, so a player need
    // not clear wrong input before starting over.
    for (const char* entry : {"ha", "ha", "ha", "tu", "ma", "shi", "ha", "tu", "ma"}) m->PushBeer(entry);
    ASSERT_TRUE(G().open_beer);
    EXPECT_TRUE(m->item16.ActiveSelf());
    Click("item16");
    EXPECT_EQ(G().status[16], "got");
    size_t mark = GameHarness::AudioMark();
    // One more "ma" after the code would end the input in tu ma ma, which is no fresh match. The
    // success repeats because the input still holds the solved code.
    m->PushBeer("ma");
    EXPECT_EQ(GameHarness::EffectsSince(mark), (std::vector<int>{1, 0}));
    // Solving shows the bottle only while it has not been taken, so the repeated success cannot
    // hand out a second one.
    EXPECT_TRUE(Gone("item16"));
    EXPECT_EQ(G().status[16], "got");
}

}  // namespace
