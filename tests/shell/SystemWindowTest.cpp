/*
 * Works the sound settings window of the game screen as a player would and checks what each action
 * changes: the channels' volumes, the music and effects in AudioManager, the switch pictures and
 * the stored keys. The fixture launches the game screen and opens the window before each test
 * body, so a test starts with its panel showing. Sliders and switches act at once on the shared
 * AudioManager, while the store is looked at around closing the window.
 */
#include <gtest/gtest.h>

#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/SystemWindow.h"
#include "tests/support/GameHarness.h"

namespace {

class SystemWindowTest : public ::testing::Test {
protected:
    GameHarness game;

    // A fatal failure in here keeps the test body from running, so the tests may rely on an open
    // window.
    void SetUp() override {
        ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
        game.Frames(2);
        ASSERT_TRUE(game.Tap("SystemWindow.OnOpen")) << game.Error();
    }
    // Looks the slider up afresh on each call, so it also serves after a screen change, when a
    // pointer kept from before would belong to the screen that was left.
    static engine::Slider* SliderOf(const char* name) {
        return engine::World::Get().Find(std::string("SystemWindow/system/panel/") + name).GetComponent<engine::Slider>();
    }
    static SystemWindow* Window() { return engine::World::Get().Find("SystemWindow").GetComponent<SystemWindow>(); }
};

// The sliders set the channels' volumes, and a later visit to the game screen shows them
// where they were left, though nothing stores them.
TEST_F(SystemWindowTest, SlidersSetTheVolumesAndShowThemOnTheNextVisit) {
    ASSERT_NE(SliderOf("slider_bgm"), nullptr);
    ASSERT_NE(SliderOf("slider_se"), nullptr);
    // The two values differ, so a slider wired to the wrong channel would show.
    SliderOf("slider_bgm")->SetValue(0.25f);
    SliderOf("slider_se")->SetValue(0.75f);
    AudioManager* audio = AudioManager::instance;
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->EffectSource()->Volume(), 0.75f);

    engine::World::Get().LoadScreen("TitleScene");
    game.Frames(2);
    engine::World::Get().LoadScreen("GameScene");
    game.Frames(2);
    ASSERT_NE(SliderOf("slider_bgm"), nullptr);
    EXPECT_FLOAT_EQ(SliderOf("slider_bgm")->value, 0.25f);
    EXPECT_FLOAT_EQ(SliderOf("slider_se")->value, 0.75f);
    EXPECT_FLOAT_EQ(AudioManager::instance->MusicSource()->Volume(), 0.25f);
}

// Music switched off and on inside the game screen starts the town theme from its start,
// whatever was playing; effects switched off let a sounding effect finish.
TEST_F(SystemWindowTest, SwitchesActAtOnceOnTheAudioManager) {
    AudioManager* audio = AudioManager::instance;
    // Track 1 is made to play because switching back on is expected to give track 0: a switch that
    // merely resumed the old track would be caught.
    audio->StopBGM();
    audio->PlayBGM(1);
    ASSERT_EQ(GameHarness::MusicNow(), 1);
    ASSERT_TRUE(game.Tap("SystemWindow.OnBGM")) << game.Error();
    EXPECT_FALSE(audio->bgm);
    EXPECT_EQ(GameHarness::MusicNow(), -1);
    ASSERT_TRUE(game.Tap("SystemWindow.OnBGM")) << game.Error();
    EXPECT_TRUE(audio->bgm);
    EXPECT_EQ(GameHarness::MusicNow(), 0);

    audio->PlaySE(5);
    ASSERT_TRUE(audio->EffectSource()->IsPlaying());
    ASSERT_TRUE(game.Tap("SystemWindow.OnSE")) << game.Error();
    EXPECT_FALSE(audio->se);
    EXPECT_TRUE(audio->EffectSource()->IsPlaying());
    auto* seImage = engine::World::Get().Find("SystemWindow/system/panel/se_bg").GetComponent<engine::Image>();
    ASSERT_NE(seImage, nullptr);
    EXPECT_EQ(seImage->sprite.path, Window()->se_off.path);
    ASSERT_TRUE(game.Tap("SystemWindow.OnSE")) << game.Error();
    EXPECT_EQ(seImage->sprite.path, Window()->se_on.path);
}

// Closing writes both switches, but leaves the flush to the next save that flushes.
TEST_F(SystemWindowTest, ClosingWritesTheSwitchesWithoutFlushing) {
    // The value on disk must not be 0 already, or the later check could not tell an unflushed 0
    // from a flushed one.
    const int flushedSe = game.Reread()->GetInt("se", -1);
    ASSERT_NE(flushedSe, 0);
    ASSERT_TRUE(game.Tap("SystemWindow.OnSE")) << game.Error();
    ASSERT_TRUE(game.Tap("SystemWindow.OnBGM")) << game.Error();
    ASSERT_TRUE(game.Tap("SystemWindow.OnClose")) << game.Error();
    EXPECT_FALSE(engine::World::Get().Find("SystemWindow/system").ActiveSelf());
    // Store() holds the written values in memory, while Reread() shows what has reached the disk,
    // so the two disagree until Flush.
    EXPECT_EQ(game.Store().GetInt("se", -1), 0);
    EXPECT_EQ(game.Store().GetInt("bgm", -1), 0);
    EXPECT_EQ(game.Reread()->GetInt("se", -1), flushedSe);
    ASSERT_TRUE(game.Store().Flush());
    EXPECT_EQ(game.Reread()->GetInt("se", -1), 0);
    EXPECT_EQ(game.Reread()->GetInt("bgm", -1), 0);
}

}  // namespace
