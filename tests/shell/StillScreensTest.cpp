// The real screens under a loop that sleeps whenever the engine is still: the splash still
// hands over to the title when it would with every frame run (its fade-out starts unseen,
// above full alpha), and the title and a location, once settled, are still for good, so
// the page can sleep on them.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/World.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Engine;
using engine::World;

constexpr float kStep = 1.0f / 30;

// Frames until the screen shows or `seconds` of game time pass; true: sleep whenever still.
// Returns the game time it came at (or -1), with the frames run.
double RunUntil(const std::string& screen, double seconds, bool sleeping, int& frames) {
    Engine& e = Engine::Get();
    World& w = World::Get();
    double start = w.Clock().now;
    frames = 0;
    while (w.Clock().now - start < seconds) {
        double still = e.StillFor();
        e.Update(sleeping && still > 0.1 ? static_cast<float>(std::min(still, seconds)) : kStep);
        e.DrawStep();
        ++frames;
        if (w.ActiveScreen() == screen) return w.Clock().now - start;
    }
    return -1;
}

TEST(StillScreensTest, ASleepingLoopLeavesTheSplashWhenEveryFrameWould) {
    GameHarness game;
    int fixedFrames = 0, sleptFrames = 0;
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    double fixed = RunUntil("TitleScene", 20, false, fixedFrames);
    game.Reset();
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    double slept = RunUntil("TitleScene", 20, true, sleptFrames);
    ASSERT_GT(fixed, 0);
    EXPECT_NEAR(slept, fixed, 2 * kStep) << "the title came after " << slept << " s, not " << fixed << " s";
    EXPECT_LT(sleptFrames, fixedFrames) << "it slept while the mark was held";
}

TEST(StillScreensTest, TheTitleAndALocationSettleIntoStillness) {
    GameHarness game;
    struct Case {
        const char* what;
        const char* launch;
        const char* location;  // "" for none
    } cases[] = {
        {"the title", "TitleScene", ""},
        {"the park", "GameScene", "park"},
    };
    for (const Case& c : cases) {
        game.Reset();
        ASSERT_TRUE(game.Launch(c.launch)) << game.Error();
        if (*c.location) game.EnterLocation(c.location);
        game.QuickFrames(90);
        EXPECT_GE(Engine::Get().StillFor(), engine::kStillForever) << c.what;
    }
}

}  // namespace
