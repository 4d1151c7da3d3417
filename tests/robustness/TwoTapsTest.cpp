// Two taps in one frame, as two fingers or a quick double tap on a slow frame deliver them:
// the second may land on what the first opened, before a later frame has run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Runner.h"
#include "inventory/Item.h"
#include "app/GameProbe.h"
#include "platform/World.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

struct Outcome {
    std::vector<std::string> status;
    std::vector<int> positions;
    int selected;
    std::string view;  // the open item view's file, "" for none
    bool operator==(const Outcome&) const = default;
};

Outcome Now() {
    Item* bar = Item::Find();
    std::string view;
    if (bar && bar->about.Valid() && !bar->about.Get()->pendingDestroy) view = bar->about.Get()->source;
    return {Global::instance->status, Global::instance->positions, bar ? bar->selected : -1, view};
}

std::string Point(engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// A pickup whose item view opens under the point it was tapped at.
TEST(TwoTapsTest, DoubleTapOnAPickupReachesTheViewItOpened) {
    struct Case {
        const char* location;
        const char* pickup;  // binding
        int item;
    };
    const Case cases[] = {
        {"scene3", "Scene3Manager.OnGetItem7", 7},
        {"scene3_bar2", "Scene3_bar2Manager.OnGetItem12", 12},
        {"scene5_door", "Scene5_doorManager.OnGetItem23", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        GameHarness game;
        ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
        game.EnterLocation(c.location);
        ASSERT_EQ(Global::instance->presentScene, c.location);
        // The partner halves are held, so a use in the view has something to work on.
        for (const char* partner : {"6", "11"}) ASSERT_TRUE(game.Run(std::string("set status ") + partner + " got"));
        ASSERT_TRUE(game.Run(std::string("double-tap ") + c.pickup)) << game.Error();
        game.Frames(2);
        EXPECT_EQ(Global::instance->status[c.item] == "none", false) << "item " << c.item << " was not picked up";
    }
}

// The selected slot opens its view with a tap; a second finger already on the view's
// picture in the same frame must do what it does a frame later.
TEST(TwoTapsTest, SlotTapAndViewTapInOneFrameDoWhatTwoFramesDo) {
    struct Case {
        int item;
        int partner;
        const char* use;  // the view's picture
    };
    const Case cases[] = {
        {6, 7, "Item6Manager.UseItem7"},     {7, 6, "Item7Manager.UseItem6"},
        {11, 12, "Item11Manager.UseItem12"}, {12, 11, "Item12Manager.UseItem11"},
        {25, 6, "Item25Manager.OnGetItem26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        GameHarness game;
        Outcome outcome[2];
        for (int together = 0; together < 2; ++together) {
            game.Reset();
            ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
            for (int n : {c.item, c.partner}) ASSERT_TRUE(game.Run("set status " + std::to_string(n) + " got"));
            std::string slot = app::GameProbe::Get()->SlotObject(c.item);
            engine::Vec2 slotAt = engine::World::Get().Find(slot).WorldRect().Centre();
            // Where the view's picture is, learnt from the view once opened and closed.
            ASSERT_TRUE(game.Run("view " + std::to_string(c.item))) << game.Error();
            engine::Vec2 useAt;
            std::string reason;
            ASSERT_TRUE(app::Runner::BindingPoint(c.use, useAt, reason)) << reason;
            ASSERT_TRUE(game.Run("tap About.OnClose")) << game.Error();
            ASSERT_TRUE(game.Run("select " + std::to_string(c.item))) << game.Error();
            ASSERT_EQ(Item::Find()->selected, c.item);
            if (together) {
                ASSERT_TRUE(game.Run("taps " + Point(slotAt) + " " + Point(useAt))) << game.Error();
            } else {
                ASSERT_TRUE(game.Run("taps " + Point(slotAt))) << game.Error();
                ASSERT_TRUE(game.Run("taps " + Point(useAt))) << game.Error();
            }
            game.Frames(2);
            outcome[together] = Now();
        }
        EXPECT_TRUE(outcome[0] == outcome[1]) << "view " << outcome[0].view << " / " << outcome[1].view
                                              << ", selected " << outcome[0].selected << " / " << outcome[1].selected;
    }
}

}  // namespace
