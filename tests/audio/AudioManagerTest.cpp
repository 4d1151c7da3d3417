/*
 * Checks how the stored switches and the se and bgm members govern effects and music. Tests launch
 * the first screen through Start, call the AudioManager directly, then compare what the harness
 * and the audio platform report as sounding. Both channels are on after a plain Start, which the
 * later tests rely on.
 */
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "audio/AudioManager.h"
#include "tests/support/GameHarness.h"

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    GameHarness game;

    // The first screen, with the stored switches ("" leaves a key out).
    void Start(const char* se = "", const char* bgm = "") {
        game.Reset();
        if (*se) game.Store().SetInt("se", std::stoi(se));
        if (*bgm) game.Store().SetInt("bgm", std::stoi(bgm));
        // The switches are stored before the launch because the manager has to pick them up while
        // starting.
        ASSERT_TRUE(game.Store().Flush());
        ASSERT_TRUE(game.Launch("Splash")) << game.Error();
        // Fetched after each launch, so that a loop over cases never keeps the manager of an
        // earlier one.
        audio = AudioManager::instance;
        ASSERT_NE(audio, nullptr);
    }
    std::vector<std::string> EffectsSounding() const { return engine::Audio::PlayingClips(audio->AudioSource_SE.Name()); }

    AudioManager* audio = nullptr;
};

// Only a stored 0 switches a channel off; no key, 1 or any other value leaves it on.
TEST_F(AudioManagerTest, StoredSwitchesApplyFromTheFirstFrame) {
    struct Case {
        const char* se;
        const char* bgm;
        bool effects, music;
    } cases[] = {
        {"", "", true, true}, {"1", "1", true, true}, {"0", "1", false, true},
        {"1", "0", true, false}, {"0", "0", false, false}, {"7", "-1", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("se=") + c.se + " bgm=" + c.bgm);
        Start(c.se, c.bgm);
        EXPECT_EQ(audio->se, c.effects);
        EXPECT_EQ(audio->bgm, c.music);
        // Marked before the calls, so effects from the launch itself are not counted.
        size_t mark = GameHarness::AudioMark();
        audio->PlaySE(1);
        audio->PlayBGM(0);
        EXPECT_EQ(GameHarness::EffectsSince(mark), c.effects ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(GameHarness::MusicNow(), c.music ? 0 : -1);
    }
}

// An effect still sounding when effects are switched off plays to its end.
TEST_F(AudioManagerTest, StopSEActsOnlyWhileEffectsAreOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "effects on" : "effects off");
        Start();
        audio->PlaySE(5);
        audio->PlaySE(0);  // overlaps the first
        EXPECT_EQ(EffectsSounding().size(), 2u);
        // Switched only after both effects have started, since PlaySE plays nothing while se is
        // false.
        audio->se = on;
        audio->StopSE();
        EXPECT_EQ(EffectsSounding().size(), on ? 0u : 2u);
    }
}

TEST_F(AudioManagerTest, PlayBGMStartsOnlyWhenOnAndSilent) {
    struct Case {
        const char* name;
        bool on;
        int playing;  // already sounding, -1 for none
        int expected;
    } cases[] = {
        {"on and silent", true, -1, 1},
        {"another piece playing", true, 0, 0},
        {"the same piece playing", true, 1, 1},
        {"music off", false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // The earlier piece starts while music is still on; bgm takes the case's value only
        // afterwards.
        if (c.playing >= 0) audio->PlayBGM(c.playing);
        audio->bgm = c.on;
        size_t mark = GameHarness::AudioMark();
        audio->PlayBGM(1);
        EXPECT_EQ(GameHarness::MusicNow(), c.expected);
        // MusicNow is 1 whether the same piece went on or began again; only the count of 0 events
        // shows that it was not restarted.
        EXPECT_EQ(GameHarness::MusicEventsSince(mark), c.on && c.playing < 0 ? 1 : 0);
    }
}

TEST_F(AudioManagerTest, StopBGMStopsEvenWithMusicOff) {
    Start();
    audio->PlayBGM(2);
    ASSERT_EQ(GameHarness::MusicNow(), 2);
    // Piece 2 is already sounding when music goes off, so the stop must not depend on bgm.
    audio->bgm = false;
    audio->StopBGM();
    EXPECT_EQ(GameHarness::MusicNow(), -1);
}

}  // namespace
