// The park, the house, the square, the cafés and the ice-cream shop: what a new visit
// restores, and the edges the intended route does not walk through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Panels.h"
#include "inventory/Item.h"
#include "locations/area1_2/ParkManager.h"
#include "locations/area1_2/Scene1_endManager.h"
#include "locations/area1_2/Scene2Manager.h"
#include "locations/area1_2/Scene2_cafe2Manager.h"
#include "locations/area1_2/Scene2cafe1Manager.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/EndManager.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LocationTest.h"

namespace {

using Area1_2 = LocationTest;

TEST_F(Area1_2, ReenteringRestoresEachLocationFromTheState) {
    struct Case {
        // Goes into the trace, so a failing check names its row.
        const char* what;
        const char* location;
        // Writes the saved state straight into the globals, in place of playing up to that point.
        std::function<void()> state;
        // Hidden and gone are separate expectations. The card item22 is hidden while only three
        // medals are in the ride, but gone once it has been taken.
        std::vector<std::string> shown, hidden, gone;
    };
    const Case cases[] = {
        {"ride full, card not taken", "park", [] { for (int n : {2, 18, 19, 20}) G().status[n] = "used"; },
         {"useitem2", "useitem18", "useitem19", "useitem20", "item22"}, {"useitem0", "up_car"}, {}},
        {"ride three of four", "park", [] { for (int n : {2, 18, 19}) G().status[n] = "used"; },
         {"useitem2", "useitem18", "useitem19"}, {"useitem20", "item22"}, {}},
        {"card taken, carrot in the paws", "park",
         [] {
             G().status[22] = "got";
             G().status[0] = "used";
             // Status 0 "used" does not say where the carrot went; put_item0 does. With it set the
             // carrot is in the park (useitem0) and the café shows carrot0. Without it, the bowl
             // row below expects carrot1.
             G().put_item0 = true;
         },
         {"useitem0"}, {}, {"item22"}},
        {"carrot in the bowl", "scene2_cafe1", [] { G().status[0] = "used"; }, {"carrot1", "closelid"}, {"carrot0", "openlid", "up_box"}, {}},
        {"carrot lies in the park", "scene2_cafe1",
         [] {
             G().status[0] = "used";
             G().put_item0 = true;
         },
         {"carrot0"}, {"carrot1"}, {}},
        {"medal taken", "scene2_cafe1",
         [] {
             // Here put_item0 stays false, yet carrot0 is expected instead of carrot1: with items
             // 1 and 2 both got, the café no longer shows the carrot in the bowl.
             G().status[0] = "used";
             G().status[1] = "got";
             G().status[2] = "got";
         },
         {"carrot0"}, {"carrot1"}, {"item1"}},
        {"table open, box taken", "scene2_cafe2",
         [] {
             G().open_table = true;
             G().status[3] = "got";
         },
         {"openlid", "box_open"}, {"closelid", "up_table", "up_num", "menu", "lockkey"}, {"item3"}},
        {"magnet taken, strawberries not", "scene2_cafe3", [] { G().status[11] = "got"; }, {"closedoor", "item11_18"}, {"opendoor", "freezer"}, {}},
        {"strawberries handed over", "scene2_ice", [] { G().status[4] = "used"; }, {"ji", "item5"}, {"ji_com"}, {}},
        {"cone taken", "scene2_ice", [] { G().status[5] = "got"; }, {"ji"}, {}, {"item5"}},
        {"card shown to Ji", "scene2_iceend", [] { G().status[22] = "used"; }, {"opendoor"}, {"up_card", "end"}, {"closedoor"}},
        {"square opened", "scene2", [] { G().open_cafe = true; G().status[0] = "got"; G().status[14] = "got"; },
         {"a_g", "d_g"}, {"a_b", "up_door", "up_shop", "up_pond", "pondcom"}, {"closedoor", "doorbutton", "item0", "item14"}},
        {"hall before Quova is home", "scene1_end", [] {}, {}, {"quova", "EndButton"}, {}},
        {"hall with Quova home", "scene1_end", [] { G().quovacom_ok = true; }, {"quova", "EndButton"}, {}, {}},
        {"Quova home, one ending", "scene1", [] { G().quovacom_ok = true; G().from_end1 = true; }, {"opendoor", "opendoor_s"}, {"house", "housedoor"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh game. The second row, for instance, expects useitem20 hidden,
        // although the first row set status 20 to "used".
        Start();
        // The state must be in place before the visit, because entering the location is what
        // restores it.
        c.state();
        ExpectVisit(c.location, c.shown, c.hidden, c.gone);
    }
}

// The four medals in any order: only the last plays the success and shows the card; an
// unrelated item does nothing at all.
TEST_F(Area1_2, TheRideRevealsTheCardOnlyWithItsFourthMedal) {
    // The orders end on different medals, 2 and 20, so the card must depend on all four being in
    // and not on one particular medal.
    const std::vector<std::vector<int>> orders = {{20, 19, 18, 2}, {18, 2, 20, 19}};
    for (const auto& order : orders) {
        Start();
        auto* park = Enter<ParkManager>("park");
        Hold(5);
        size_t mark = GameHarness::AudioMark();
        park->UseItem();
        EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
        // The refused item keeps its "got" status, so trying it on the ride does not use it up.
        EXPECT_EQ(G().status[5], "got");
        for (size_t i = 0; i < order.size(); ++i) {
            Hold(order[i]);
            // Marked again after Hold, so that only the sounds of UseItem itself are compared.
            mark = GameHarness::AudioMark();
            park->UseItem();
            EXPECT_EQ(G().status[order[i]], "used");
            bool last = i + 1 == order.size();
            // Effect 1 is the click and 0 the success. The first three medals give {1}, the fourth
            // {1, 0}, in that order.
            EXPECT_EQ(GameHarness::EffectsSince(mark), last ? (std::vector<int>{1, 0}) : std::vector<int>{1});
            EXPECT_EQ(Shown("item22"), last);
        }
    }
}

TEST_F(Area1_2, CafeEdges) {
    Start();
    // Café 1 has no lid test: the open hutch closes at once, silently.
    auto* cafe1 = Enter<Scene2cafe1Manager>("scene2_cafe1");
    Click("BoxButton");
    cafe1->Onclick_closelid();
    // Taken after the hutch has been opened, so the opening sounds do not count against the silent
    // close.
    size_t mark = GameHarness::AudioMark();
    engine::World::Get().FindComponent<engine::Panels>()->Close(engine::World::Get().Find("up_box"));
    EXPECT_FALSE(Shown("up_box"));
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    // The medal needs the slip found first.
    cafe1->OnGetItem2();
    // An empty status means the item has not been got, so the refused call must leave no trace.
    EXPECT_EQ(G().status[2], "");

    // Café 2: turned wheels are still there on the next visit.
    G().status[1] = "got";
    auto* cafe2 = Enter<Scene2_cafe2Manager>("scene2_cafe2");
    // The argument is the wheel's index, counted from 0. Two turns of wheel 1 and one of wheel 3,
    // starting from all zeros, give 0 2 0 1, which is not the solution, so the lock stays shut.
    cafe2->onLever_inputBtn(1);
    cafe2->onLever_inputBtn(1);
    cafe2->onLever_inputBtn(3);
    Enter<Scene2cafe1Manager>("scene2_cafe1");
    // The labels are read from the manager of this second visit, after café 1 has been entered in
    // between. That shows the numbers outlive the visit.
    auto* again = Enter<Scene2_cafe2Manager>("scene2_cafe2");
    std::vector<std::string> labels;
    // Reads the text on display, so the check covers redrawing the wheels as well as remembering
    // their values.
    for (auto& l : again->num_text) labels.push_back(l.GetComponent<engine::Text>()->Shown());
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "2", "0", "1"}));
}

// The pond: item 13 gives item 14 and is used up, the panel stays open and no longer opens
// once closed.
TEST_F(Area1_2, PondGivesTheCoinForTheMagnetOnAString) {
    Start();
    auto* square = Enter<Scene2Manager>("scene2");
    Click("PondButton");
    Hold(13);
    square->Onclick_item14();
    EXPECT_EQ(G().status[14], "got");
    EXPECT_EQ(G().status[13], "used");
    EXPECT_TRUE(Gone("item14"));
    EXPECT_TRUE(Shown("up_pond"));
    // Reread looks at what was saved, not at the globals. The default "" makes a status that was
    // never written fail the comparison.
    EXPECT_EQ(h.Reread()->GetString("status13", ""), "used");
    engine::World::Get().FindComponent<engine::Panels>()->Close(engine::World::Get().Find("up_pond"));
    Click("PondButton");
    EXPECT_FALSE(Shown("up_pond"));
}

TEST_F(Area1_2, EndingsEdges) {
    Start();
    // A second entry into the hall sets and saves its flag again.
    Enter<Scene1_endManager>("scene1_end");
    G().quovacom_go = false;
    // Both the global and the stored value are cleared. Otherwise the values left by the first
    // entry would satisfy the checks below even if the second entry did nothing.
    h.Store().SetInt("quovacom_go", 0);
    Enter<Scene1_endManager>("scene1_end");
    EXPECT_TRUE(G().quovacom_go);
    EXPECT_EQ(h.Reread()->GetInt("quovacom_go", 0), 1);

    // Back into the game with music off: no music, the start sound still plays.
    engine::World::Get().FindComponent<Scene1_endManager>()->EndButton();
    // The screen change is not checked until frames have run after the button press.
    h.Frames(2);
    // The EndManager used below belongs to this screen, so the test stops here if the screen did
    // not change.
    ASSERT_EQ(engine::World::Get().ActiveScreen(), "EndScene");
    AudioManager::instance->bgm = false;
    // Clearing the bgm setting and stopping the current track are separate steps: the first must
    // keep music from starting on the return, the second silences what is already playing.
    AudioManager::instance->StopBGM();
    size_t mark = GameHarness::AudioMark();
    engine::World::Get().FindComponent<EndManager>()->End2Button();
    h.Frames(2);
    EXPECT_EQ(engine::World::Get().ActiveScreen(), "GameScene");
    // -1 means that no music is playing.
    EXPECT_EQ(GameHarness::MusicNow(), -1);
    std::vector<int> effects = GameHarness::EffectsSince(mark);
    ASSERT_FALSE(effects.empty());
    // Only the first sound is fixed, as the start sound; others may follow it. The ASSERT above
    // keeps front() from being called on an empty list.
    EXPECT_EQ(effects.front(), 2);
    // The game resumes in the hall it was left from.
    EXPECT_EQ(G().presentScene, "scene1_end");
}

}  // namespace
