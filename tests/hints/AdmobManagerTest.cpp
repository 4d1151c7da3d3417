#include <gtest/gtest.h>

#include <cmath>

#include "hints/AdmobManager.h"
#include "platform/AdService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "tests/support/GameHarness.h"

namespace {

class AdmobManagerTest : public ::testing::Test {
protected:
    GameHarness game;

    void TearDown() override { game.Run("ads online"); }

    // A fresh run that starts without a network.
    void StartOffline() {
        ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
        ASSERT_TRUE(game.Run("ads offline")) << game.Error();
        engine::Log::ClearRecent();
        ASSERT_TRUE(game.Relaunch("GameScene")) << game.Error();
    }
    // Quick frames run routines but not the ad service, whose events wait for real frames.
    void Seconds(float s) { game.QuickFrames(static_cast<int>(std::ceil(s * 30))); }
    void RealSeconds(float s) { game.Frames(static_cast<int>(std::ceil(s * 30))); }
    static bool BannerOnScreen() {
        engine::Rect bounds;
        return engine::AdService::BannerAt(540, 1900, bounds);
    }
};

TEST_F(AdmobManagerTest, RetriesCheckTwelveTimesThenGiveUp) {
    struct Case {
        float networkBackAfter;
        bool requestedAgain;
    };
    for (const Case c : {Case{11.5f, true}, Case{12.6f, false}}) {
        SCOPED_TRACE(c.networkBackAfter);
        game.Reset();
        StartOffline();
        Seconds(c.networkBackAfter);
        EXPECT_TRUE(GameHarness::Logged(false, "banner failed to load"));
        EXPECT_TRUE(GameHarness::Logged(false, "rewarded video failed to load"));
        EXPECT_FALSE(BannerOnScreen());
        engine::Log::ClearRecent();
        ASSERT_TRUE(game.Run("ads online")) << game.Error();
        RealSeconds(2);
        EXPECT_EQ(GameHarness::Logged(false, "banner loaded"), c.requestedAgain);
        EXPECT_EQ(GameHarness::Logged(false, "rewarded video loaded"), c.requestedAgain);
        EXPECT_EQ(BannerOnScreen(), c.requestedAgain);
    }
}

TEST_F(AdmobManagerTest, BannerGoneAfterTheSecondEndingUntilRestart) {
    StartOffline();
    // A retry is waiting for the network when the banner is taken away.
    Seconds(2);
    AdmobManager::instance->DestroyBanner();
    ASSERT_TRUE(game.Run("ads online")) << game.Error();
    RealSeconds(2);
    EXPECT_FALSE(BannerOnScreen());
    // Later copies of the manager on reloaded screens ask for nothing.
    engine::World::Get().LoadScreen("TitleScene");
    game.Frames(2);
    engine::World::Get().LoadScreen("GameScene");
    game.Frames(3);
    EXPECT_FALSE(BannerOnScreen());
    ASSERT_TRUE(game.Relaunch("GameScene")) << game.Error();
    game.Frames(3);
    EXPECT_TRUE(BannerOnScreen());
}

}  // namespace
