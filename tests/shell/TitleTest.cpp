/*
 * Plays the way from the splash over the title into the game and checks the screen, the sound, the
 * state in Global and the store. Saved games are made by writing keys to the store and flushing
 * them before Launch, so the title finds them as an earlier session would have left them. Buttons
 * are then tapped by handler name, and Reread shows what was really saved. Tests that loop over
 * cases call Reset first, so that no case inherits the one before.
 */
#include <gtest/gtest.h>

#include "platform/Image.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/Splash.h"
#include "shell/TitleManager.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::World;

class TitleTest : public ::testing::Test {
protected:
    GameHarness game;

    static bool Shown(const char* name) { return World::Get().Find(name).ActiveInHierarchy(); }
    static std::string Screen() { return World::Get().ActiveScreen(); }
};

// Alpha is never clamped: it rises past 1 during the delay, so the fade-out starts higher
// and the next screen comes alpha * secondsOUT after it began.
TEST_F(TitleTest, SplashFadesInHoldsAndFadesOut) {
    // A splash without delay, where alpha peaks at 1, to set against the real one, where it climbs
    // higher.
    GameHarness::AddFixture("screens/SplashNoDelay.yaml",
                            "objects:\n"
                            "  - name: mark\n    rect: [240, 660, 600, 600]\n    image: {color: \"#FF0000\"}\n"
                            "    Splash: {secondsIN: 1, delay: 0, secondsOUT: 1, sceneName: TitleScene}\n");
    // For Splash, alpha gains 0.5 a second and stands at 1.5 after 3 s. With a secondsOUT of 2 the
    // way down takes 1.5 * 2 = 3 s, and the first (1.5 - 1) * 2 = 1 s of it is spent above full
    // alpha, where nothing seems to change.
    struct Case {
        const char* screen;
        float alphaAtFadeOut;
        float fadeOutStartsAt;  // seconds after launch
        float nextScreenAfter;  // seconds after the fade-out began
    } cases[] = {
        {"Splash", 1.5f, 3.0f, 3.0f},
        {"SplashNoDelay", 1.0f, 1.0f, 1.0f},
    };
    const float step = 1.0f / 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        game.Reset();
        ASSERT_TRUE(game.Launch(c.screen)) << game.Error();
        auto* splash = World::Get().FindComponent<Splash>();
        ASSERT_NE(splash, nullptr);
        engine::Image* image = splash->image;
        ASSERT_NE(image, nullptr);
        const float secondsOUT = splash->secondsOUT;  // the splash goes with its screen
        double start = World::Get().Clock().now - step;  // the launch ran one frame
        while (splash->fadeIn && World::Get().Clock().now < 10) game.QuickFrames(1);
        double fadeOutAt = World::Get().Clock().now;
        EXPECT_NEAR(fadeOutAt - start, c.fadeOutStartsAt, 1.5 * step);
        // The time tolerance turned into alpha: one and a half frames of rise. At 0.5 a second
        // that is 0.05 s * 0.5 = 0.025.
        EXPECT_NEAR(splash->alpha, c.alphaAtFadeOut, 1.5 * step * splash->variationIN);
        // Alpha at or above 1 still draws as fully opaque, so the picture does not give away that
        // the fade-out has begun.
        EXPECT_EQ(image->color.a, 255);

        bool seenFading = false;
        double visibleFadeAt = -1;
        // The clock limit ends the loop if the splash never hands over; the screen check after it
        // then fails instead of the test hanging.
        while (Screen() == c.screen && World::Get().Clock().now < 20) {
            game.QuickFrames(1);
            // Leave before touching the image: it goes with the splash's screen, so the pointer is
            // dead once the screen has changed.
            if (Screen() != c.screen) break;
            if (!seenFading && image->color.a < 255) {
                seenFading = true;
                visibleFadeAt = World::Get().Clock().now;
            }
        }
        EXPECT_EQ(Screen(), "TitleScene");
        EXPECT_NEAR(World::Get().Clock().now - fadeOutAt, c.nextScreenAfter, 2.5 * step);
        // If no fading was ever seen, visibleFadeAt is still -1 and this fails. Without a delay
        // the expected wait is 0, so the picture must dim within the first frames.
        EXPECT_NEAR(visibleFadeAt - fadeOutAt, (c.alphaAtFadeOut - 1) * secondsOUT, 2.5 * step);
    }
}

TEST_F(TitleTest, FirstLaunchHasNoContinueAndStartsAtOnce) {
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    EXPECT_FALSE(Shown("LoadBtn"));
    EXPECT_FALSE(Shown("New_ok"));
    // Taken right before the tap, so that the list below holds the tap's own effects and none from
    // the launch.
    size_t mark = GameHarness::AudioMark();
    ASSERT_TRUE(game.Tap("TitleManager.PushStartButton")) << game.Error();
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{2});
    EXPECT_EQ(Screen(), "GameScene");
    EXPECT_EQ(Global::instance->presentScene, "park");
    // The first move saved: from now on the title offers continue.
    EXPECT_EQ(game.Reread()->GetString("presentScene", ""), "park");
    ASSERT_TRUE(game.Relaunch("TitleScene")) << game.Error();
    EXPECT_TRUE(Shown("LoadBtn"));
}

TEST_F(TitleTest, NewGameOverASavedGameAsksFirstThenErasesEverything) {
    game.Store().SetString("presentScene", "scene2");
    game.Store().SetString("status3", "got");
    game.Store().SetInt("positions0", 3);
    game.Store().SetInt("open_cafe", 1);
    game.Store().SetInt("se", 0);
    game.Store().SetInt("bgm", 1);
    game.Store().SetString("ScreenShot0", "picture");
    ASSERT_TRUE(game.Store().Flush());
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    EXPECT_TRUE(Shown("LoadBtn"));
    EXPECT_FALSE(Shown("New_ok"));
    // The wheels are set in memory after the launch: "No" must leave them as they are, "Yes" must
    // empty them.
    Global::instance->Wheels("Scene2_cafe2Manager.solution", 4) = {1, 2, 3, 4};
    Global::instance->Wheels("Scene3Manager.gate_solution", 3) = {4, 5, 6};
    Global::instance->Wheels("Scene5_doorManager.solution", 4) = {7, 8, 9, 0};

    // "No" changes nothing.
    ASSERT_TRUE(game.Tap("TitleManager.PushStartButton")) << game.Error();
    EXPECT_TRUE(Shown("New_ok"));
    EXPECT_EQ(Screen(), "TitleScene");
    ASSERT_TRUE(game.Tap("TitleManager.NoButton")) << game.Error();
    EXPECT_FALSE(Shown("New_ok"));
    EXPECT_EQ(Screen(), "TitleScene");
    EXPECT_EQ(game.Reread()->GetString("ScreenShot0", ""), "picture");
    EXPECT_EQ(Global::instance->Wheels("Scene2_cafe2Manager.solution", 4), (std::vector<int>{1, 2, 3, 4}));

    // "Yes" erases the whole store, album and sound switches included, then starts.
    ASSERT_TRUE(game.Tap("TitleManager.PushStartButton")) << game.Error();
    size_t mark = GameHarness::AudioMark();
    // Called directly, with no frame run before the checks below. The next frame starts the game,
    // which saves and brings back keys such as presentScene and se, so the erased store can be
    // seen only here.
    World::Get().FindComponent<TitleManager>()->OkButton();
    for (const char* key : {"presentScene", "status3", "positions0", "open_cafe", "se", "bgm", "ScreenShot0"}) {
        EXPECT_FALSE(game.Store().HasKey(key)) << key;
        EXPECT_FALSE(game.Reread()->HasKey(key)) << key;
    }
    EXPECT_FALSE(Global::instance->load);
    EXPECT_TRUE(Global::instance->wheels.empty());
    game.Frames(1);
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());  // effects stay off, as stored before
    EXPECT_FALSE(AudioManager::instance->se);
    EXPECT_EQ(Screen(), "GameScene");
    EXPECT_EQ(Global::instance->presentScene, "park");
    EXPECT_EQ(Global::instance->positions, std::vector<int>(Items::Slots, -1));
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetString("presentScene", ""), "park");
    // The fallback "absent" tells an empty status that was written from a key that is not there;
    // the -1 fallbacks below do the same for numbers.
    EXPECT_EQ(disk->GetString("status3", "absent"), "");
    EXPECT_EQ(disk->GetInt("open_cafe", -1), 0);
    EXPECT_EQ(disk->GetInt("se", -1), 0);  // written back from the switch in memory
    // Unlike the progress keys, the picture is not written back when the new game saves.
    EXPECT_FALSE(disk->HasKey("ScreenShot0"));
}

// Continue resumes with what Global holds; music 0 only after a game saved in the town.
TEST_F(TitleTest, ContinueResumesAndStartsTheTownMusicOnlyWhenSavedThere) {
    struct Case {
        const char* name;
        const char* location;
        int kumori;
        int playing;  // music already sounding on the title, -1 for none
        int bgmKey;   // stored music switch, -1 for none
        bool town;    // music 0 sounds after continue
    } cases[] = {
        {"saved in the town", "scene2", 1, -1, -1, true},
        {"saved in the park", "park", 0, -1, -1, false},
        {"music already playing", "scene3", 1, 2, -1, false},
        {"music switched off", "scene3", 1, -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.Reset();
        game.Store().SetString("presentScene", c.location);
        game.Store().SetInt("bgm_kumori", c.kumori);
        game.Store().SetInt("positions4", 7);
        game.Store().SetString("status7", "got");
        // With -1 the key is left out altogether, so those cases run on the default switch, not on
        // a stored value.
        if (c.bgmKey >= 0) game.Store().SetInt("bgm", c.bgmKey);
        ASSERT_TRUE(game.Store().Flush());
        ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
        ASSERT_TRUE(Shown("LoadBtn"));
        // Has to come after Launch, which sets up the audio, and before the tap, which decides
        // whether to start music 0.
        if (c.playing >= 0) AudioManager::instance->PlayBGM(c.playing);
        // Continue must keep the wheels held in memory, where a new game clears them.
        Global::instance->Wheels("Scene3Manager.gate_solution", 3) = {3, 1, 4};
        size_t mark = GameHarness::AudioMark();
        ASSERT_TRUE(game.Tap("TitleManager.OnLoadBtn")) << game.Error();
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{2});
        EXPECT_EQ(Screen(), "GameScene");
        EXPECT_EQ(Global::instance->presentScene, c.location);
        EXPECT_EQ(Global::instance->positions[4], 7);
        EXPECT_FALSE(Global::instance->load);  // the bar took it
        EXPECT_EQ(Global::instance->Wheels("Scene3Manager.gate_solution", 3), (std::vector<int>{3, 1, 4}));
        if (c.town) {
            EXPECT_EQ(GameHarness::MusicNow(), 0);
        } else {
            // This only rules out music 0. Where a track was already playing, the check below also
            // wants that same track to go on: with 2 sounding, 2 must remain although bgm_kumori
            // is 1.
            EXPECT_NE(GameHarness::MusicNow(), 0);
        }
        if (c.playing >= 0) {
            EXPECT_EQ(GameHarness::MusicNow(), c.playing);
        }
    }
}

}  // namespace
