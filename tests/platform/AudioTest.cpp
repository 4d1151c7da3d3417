/*
 * These tests play short generated clips through AudioSource components and compare three views of
 * the result: the record of events, the clips playing by the game clock, and the mixer channels.
 * Time moves only when a test advances the World, so a minute of looping music is checked without
 * waiting. The fixture runs its cases with the audio device open and again with it closed; mixer
 * checks are limited to when a device is open. World, Audio and Log are shared by the whole
 * process, so the fixture resets them before each case. A final test loads the game's own clips
 * and checks their lengths both ways.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A silent 16-bit mono clip of an exact length.
void WriteWav(const fs::path& path, double seconds) {
    // Sizes follow from the rate: 0.5 s gives 11025 frames, 22050 data bytes and a RIFF size of
    // 22086. A fraction of a frame is cut off, under 0.05 ms, well inside the 1e-3 s tolerance of
    // the length test.
    const uint32_t rate = 22050;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t data = frames * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes in host order, which matches the WAV format on little-endian machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // Format chunk: 16 bytes long, PCM, one channel, then the rate, bytes per second, bytes per
    // frame and bits per sample. These must agree with the two bytes per frame used for the data
    // size.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::vector<char> zeros(data, 0);
    out.write(zeros.data(), data);
}

const Clip kShort{"sounds/short.wav"};  // 0.5 s
const Clip kBeep{"sounds/beep.wav"};    // 0.3 s
const Clip kLong{"sounds/long.wav"};    // 5 s
const Clip kTune{"sounds/tune.wav"};    // 2 s
const Clip kMissing{"sounds/nothing-here.wav"};

// Every case runs with the device open (dummy driver) and with no device at all: the
// record and the clock-driven playing state must not differ.
class AudioTest : public ::testing::TestWithParam<bool> {
protected:
    // Runs once for the suite, so the clip files are shared by both device settings. kMissing is
    // deliberately not written.
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("audiotest-" + std::to_string(getpid()));
        fs::create_directories(root_ / "sounds");
        WriteWav(root_ / kShort.path, 0.5);
        WriteWav(root_ / kBeep.path, 0.3);
        WriteWav(root_ / kLong.path, 5.0);
        WriteWav(root_ / kTune.path, 2.0);
    }
    static void TearDownTestSuite() {
        Audio::Shutdown();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The World is reset first, so sources from an earlier case are gone before the device
    // changes. The record and log are cleared last, leaving nothing from the setup for a case to
    // count.
    void SetUp() override {
        World::Get().Reset();
        Audio::SetDataRoot(root_.string());
        if (GetParam()) {
            ASSERT_TRUE(Audio::Init()) << "the dummy driver should open";
        } else {
            // Needed even for the closed setting: some cases open the device themselves whatever
            // the parameter.
            Audio::Shutdown();
        }
        Audio::ClearRecord();
        Log::ClearRecent();
    }
    void TearDown() override { World::Get().Reset(); }

    // The object's name is what Audio reports as the source, so it is also the key for
    // PlayingClips. The returned pointer belongs to the object and ends with it.
    AudioSource* Source(const std::string& name) {
        Obj o = World::Get().Create(name);
        return o.AddComponent<AudioSource>();
    }
    // Advances in steps of 1/30 s. The 1e-9 slack stops rounding in t from adding a step: Run(0.5)
    // makes exactly 15, which the Stop test relies on for its frame number.
    static void Run(double seconds) {
        // The headless fixed step.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) World::Get().Advance(1.0f / 30);
    }
    // Asks the mixer itself, not the voice's stored volume; Mix_Volume with -1 reads without
    // changing. The result -1 means that no voice of this clip has a channel, and cannot be
    // confused with silence, which is 0.
    static int MixVolumeOf(const std::string& clip) {
        for (const AudioVoice& v : Audio::Voices())
            if (v.clip == clip && v.channel >= 0) return Mix_Volume(v.channel, -1);
        return -1;
    }

    static fs::path root_;
};
fs::path AudioTest::root_;

TEST_P(AudioTest, ClipLengthsComeFromTheFiles) {
    EXPECT_NEAR(Audio::ClipLength(kLong), 5.0, 1e-3);
    EXPECT_NEAR(Audio::ClipLength(kBeep), 0.3, 1e-3);
    EXPECT_LT(Audio::ClipLength(kMissing), 0);
}

TEST_P(AudioTest, OverlappingOneShotsAllSoundAndAreRecorded) {
    AudioSource* se = Source("se");
    se->PlayOneShot(kShort);
    se->PlayOneShot(kShort);
    se->PlayOneShot(kBeep);

    const auto& rec = Audio::Record();
    ASSERT_EQ(rec.size(), 3u);
    for (const auto& e : rec) {
        EXPECT_EQ(e.kind, AudioEvent::OneShot);
        EXPECT_EQ(e.source, "se");
    }
    EXPECT_EQ(rec[2].clip, kBeep.path);
    // The same clip appears once for each copy that sounds, in the order they were started.
    EXPECT_EQ(Audio::PlayingClips("se"), (std::vector<std::string>{kShort.path, kShort.path, kBeep.path}));
    if (GetParam()) {
        auto voices = Audio::Voices();
        ASSERT_EQ(voices.size(), 3u);
        EXPECT_NE(voices[0].channel, voices[1].channel) << "overlapping one-shots need their own channels";
        EXPECT_GE(voices[0].channel, 0);
    }
    // A one-shot is not "the clip" of the source.
    EXPECT_EQ(se->CurrentClip(), "");

    // At 0.4 s the 0.3 s beep has ended and both 0.5 s clips remain; the next 0.2 s takes the
    // clock to 0.6 s and past those too.
    Run(0.4);
    EXPECT_EQ(Audio::PlayingClips("se"), (std::vector<std::string>{kShort.path, kShort.path}));
    EXPECT_TRUE(se->IsPlaying());
    Run(0.2);
    EXPECT_TRUE(Audio::PlayingClips("se").empty());
    EXPECT_FALSE(se->IsPlaying());
}

TEST_P(AudioTest, MoreOverlappingSoundsThanTheFirstChannels) {
    AudioSource* se = Source("se");
    // Eight more than the starting number of channels, so the mixer has to grow. The clock stands
    // still meanwhile, so no voice can end and free its channel.
    const int n = Audio::kChannels + 8;
    for (int i = 0; i < n; ++i) se->PlayOneShot(kLong);
    auto voices = Audio::Voices();
    ASSERT_EQ(static_cast<int>(voices.size()), n);
    if (GetParam()) {
        std::vector<int> channels;
        for (const auto& v : voices) channels.push_back(v.channel);
        // After sorting, a shared channel shows up as two equal neighbours, and checking the
        // lowest number alone proves that no voice went without one.
        std::sort(channels.begin(), channels.end());
        EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end()) << "a channel shared";
        EXPECT_GE(channels.front(), 0);
    }
}

TEST_P(AudioTest, PlayReplacesTheMusicAndKeepsOneShots) {
    AudioSource* bgm = Source("bgm");
    bgm->loop = true;
    bgm->SetClip(kLong);
    bgm->Play();
    bgm->PlayOneShot(kBeep);
    EXPECT_EQ(bgm->CurrentClip(), kLong.path);

    bgm->SetClip(kTune);
    EXPECT_EQ(bgm->CurrentClip(), kLong.path) << "a new clip waits for the next Play";
    bgm->Play();
    EXPECT_EQ(bgm->CurrentClip(), kTune.path);
    // The source's own clip is listed ahead of the one-shot, although the beep began before the
    // tune. Replacing the music did not cut the beep off.
    EXPECT_EQ(Audio::PlayingClips("bgm"), (std::vector<std::string>{kTune.path, kBeep.path}));

    // Playing the same clip again restarts it rather than stacking a second copy.
    bgm->Play();
    EXPECT_EQ(Audio::PlayingClips("bgm"), (std::vector<std::string>{kTune.path, kBeep.path}));

    const auto& rec = Audio::Record();
    // One entry per Play or PlayOneShot. SetClip adds nothing, and replacing a clip that is still
    // sounding adds no Stop entry.
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].kind, AudioEvent::Play);
    EXPECT_EQ(rec[0].clip, kLong.path);
    EXPECT_EQ(rec[1].kind, AudioEvent::OneShot);
    EXPECT_EQ(rec[2].clip, kTune.path);
    EXPECT_EQ(rec[3].clip, kTune.path);
}

TEST_P(AudioTest, StopEndsEverythingOfThatSourceOnly) {
    AudioSource* bgm = Source("bgm");
    AudioSource* se = Source("se");
    bgm->loop = true;
    bgm->clip = kTune;
    bgm->Play();
    bgm->PlayOneShot(kLong);
    se->PlayOneShot(kLong);
    // 15 steps of 1/30 s, which gives the Stop entry its time of 0.5 and its frame of 15.
    Run(0.5);
    bgm->Stop();

    EXPECT_FALSE(bgm->IsPlaying());
    EXPECT_EQ(bgm->CurrentClip(), "");
    EXPECT_TRUE(Audio::PlayingClips("bgm").empty());
    EXPECT_TRUE(se->IsPlaying());
    ASSERT_FALSE(Audio::Record().empty());
    const AudioEvent& last = Audio::Record().back();
    EXPECT_EQ(last.kind, AudioEvent::Stop);
    EXPECT_EQ(last.source, "bgm");
    // The Stop entry names the clip started by Play, not the one-shot that was silenced along with
    // it.
    EXPECT_EQ(last.clip, kTune.path);
    EXPECT_NEAR(last.time, 0.5, 1e-4);
    EXPECT_EQ(last.frame, 15);
    if (GetParam()) {
        EXPECT_EQ(Audio::Voices().size(), 1u);
    }

    // Play after Stop starts afresh.
    bgm->Play();
    // Stop leaves the clip field set, so Play needs no new assignment.
    EXPECT_TRUE(bgm->IsPlaying());
}

TEST_P(AudioTest, IsPlayingFollowsTheGameClock) {
    struct Case {
        const char* name;
        Clip clip;
        bool loop;
        double after;
        bool playing;
    };
    // 4.9 s and 5.1 s sit on either side of the clip's 5 s end, three steps away, so rounding in
    // the clock cannot flip the answer. The looping row passes the end of its clip many times.
    const Case cases[] = {
        {"5 s clip after 1 s", kLong, false, 1.0, true},
        {"5 s clip after 4.9 s", kLong, false, 4.9, true},
        {"5 s clip after 5.1 s", kLong, false, 5.1, false},
        {"looping 2 s clip after 60 s", kTune, true, 60.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse the name "bgm"; without the reset, a source from the row before could add to
        // the count of playing clips.
        World::Get().Reset();
        AudioSource* src = Source("bgm");
        src->clip = c.clip;
        src->loop = c.loop;
        src->Play();
        EXPECT_TRUE(src->IsPlaying());
        Run(c.after);
        EXPECT_EQ(src->IsPlaying(), c.playing);
        EXPECT_EQ(src->CurrentClip(), c.playing ? c.clip.path : "");
        EXPECT_EQ(Audio::PlayingClips("bgm").size(), c.playing ? 1u : 0u);
    }
}

TEST_P(AudioTest, VolumeAppliesAtOnceAndToLaterPlays) {
    AudioSource* src = Source("bgm");
    src->clip = kLong;
    src->Play();
    // The second argument scales this one-shot alone and is multiplied by the source's volume. At
    // a source volume of 0.5 it sounds at 0.5 * 0.5 = 0.25, or 32 of the mixer's 128.
    src->PlayOneShot(kTune, 0.5f);
    if (GetParam()) {
        EXPECT_EQ(MixVolumeOf(kLong.path), MIX_MAX_VOLUME);
    }

    src->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(src->Volume(), 0.5f);
    for (const AudioVoice& v : Audio::Voices())
        EXPECT_FLOAT_EQ(v.volume, v.clip == kTune.path ? 0.25f : 0.5f) << v.clip;
    if (GetParam()) {
        EXPECT_EQ(MixVolumeOf(kLong.path), MIX_MAX_VOLUME / 2);
        EXPECT_EQ(MixVolumeOf(kTune.path), MIX_MAX_VOLUME / 4);
    }

    src->PlayOneShot(kBeep);
    // The record keeps the effective volume at the moment of playing: the beep's full scale times
    // the source's 0.5.
    EXPECT_FLOAT_EQ(Audio::Record().back().volume, 0.5f);
    if (GetParam()) {
        EXPECT_EQ(MixVolumeOf(kBeep.path), MIX_MAX_VOLUME / 2);
    }

    // The setter clamps to 0..1, so 3 reads back as 1 and -1 as 0.
    src->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(src->Volume(), 1.0f);
    src->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(src->Volume(), 0.0f);
    if (GetParam()) {
        EXPECT_EQ(MixVolumeOf(kLong.path), 0);
    }
    // A value from data outside 0..1 is clamped when used.
    src->volume = 7;
    // Writing the field directly skips the clamp in SetVolume, so Play has to apply the limit
    // itself.
    src->Play();
    EXPECT_FLOAT_EQ(Audio::Record().back().volume, 1.0f);
}

TEST_P(AudioTest, MissingClipPlaysNothingAndSaysWhy) {
    AudioSource* src = Source("bgm");
    src->clip = kTune;
    src->loop = true;
    src->Play();
    // Drops the entry for the tune, so an empty record later proves that the failed plays left
    // none.
    Audio::ClearRecord();

    src->clip = kMissing;
    src->Play();
    EXPECT_FALSE(src->IsPlaying()) << "the missing clip replaces the old one with silence";
    // The reason must be found in LastError together with the path; the log must carry the path as
    // well.
    EXPECT_NE(src->LastError().find("not found"), std::string::npos) << src->LastError();
    EXPECT_NE(src->LastError().find(kMissing.path), std::string::npos);
    EXPECT_TRUE(Log::Contains(kMissing.path));
    EXPECT_TRUE(Audio::Record().empty());

    src->PlayOneShot(kMissing);
    EXPECT_FALSE(src->IsPlaying());
    // A clip with no path is reported differently from a path that has no file.
    src->PlayOneShot(Clip{});
    EXPECT_NE(src->LastError().find("no sound clip"), std::string::npos);
    EXPECT_TRUE(Audio::Record().empty());

    src->PlayOneShot(kBeep);
    // A play that succeeds clears the error left by the earlier failures.
    EXPECT_EQ(src->LastError(), "");
    EXPECT_TRUE(src->IsPlaying());
}

TEST_P(AudioTest, DestroyedSourceFallsSilent) {
    AudioSource* src = Source("bgm");
    src->clip = kTune;
    src->loop = true;
    src->Play();
    src->PlayOneShot(kLong);
    // The handle is taken while the component is still alive; src must not be used once EndOfFrame
    // has carried out the destruction. Both the loop and the one-shot have to end with it.
    Obj o = src->object();
    o.Destroy();
    World::Get().EndOfFrame();
    EXPECT_TRUE(Audio::PlayingClips("bgm").empty());
    EXPECT_TRUE(Audio::Voices().empty());
}

TEST_P(AudioTest, PlayOnStartAndRegistration) {
    const ClassInfo* cls = Registry::Get().Find("AudioSource");
    ASSERT_NE(cls, nullptr);
    struct Want {
        const char* name;
        FieldKind kind;
    };
    // Data refers to fields by these names, so renaming one or changing its kind breaks loading
    // even where the C++ still compiles.
    for (const Want& w : {Want{"clip", FieldKind::Clip}, Want{"loop", FieldKind::Bool},
                          Want{"volume", FieldKind::Float}, Want{"playOnStart", FieldKind::Bool}}) {
        const FieldInfo* f = cls->FindField(w.name);
        ASSERT_NE(f, nullptr) << w.name;
        EXPECT_EQ(f->kind, w.kind) << w.name;
    }
    EXPECT_NE(cls->FindHandler("Play"), nullptr);
    EXPECT_NE(cls->FindHandler("Stop"), nullptr);

    Obj o = World::Get().Create("music");
    AudioSource* src = o.AddComponent<AudioSource>();
    // One value is reused for all three setters: s holds the clip's path and b the two flags, each
    // setter taking the member that fits its kind.
    FieldValue v;
    v.s = kTune.path;
    cls->FindField("clip")->set(*src, v);
    v.b = true;
    cls->FindField("loop")->set(*src, v);
    cls->FindField("playOnStart")->set(*src, v);
    // The object is woken first and its start hook run second. Nothing here calls Play, so the
    // sound can come only from playOnStart.
    World::Get().Awaken(o);
    World::Get().RunPendingStarts();
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(Audio::PlayingClips("music"), std::vector<std::string>{kTune.path});
}

// A window opens its device after the first frame: music a start hook began before then is
// heard once it opens, at its volume; a sound that has ended by the clock stays silent.
TEST_P(AudioTest, WhatSoundsWhenTheDeviceOpensIsHeard) {
    // Closes the device under both parameters, so the sounds below begin without one.
    Audio::Shutdown();
    AudioSource* music = Source("bgm");
    music->clip = kTune;
    music->loop = true;
    music->SetVolume(0.5f);
    music->Play();
    AudioSource* se = Source("se");
    se->PlayOneShot(kBeep);
    Run(0.5);  // the beep is over, the loop goes on
    // A voice without a device is still tracked by the clock, with a negative channel.
    for (const AudioVoice& v : Audio::Voices()) EXPECT_LT(v.channel, 0) << v.clip;
    ASSERT_TRUE(Audio::Init()) << "the dummy driver should open";
    // The volume set while the device was closed must reach the new channel: half of 128 is 64.
    // The beep lasted 0.3 s of the 0.5 s run, so it gets no channel and the helper returns -1.
    EXPECT_EQ(MixVolumeOf(kTune.path), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(MixVolumeOf(kBeep.path), -1);
    EXPECT_EQ(Audio::PlayingClips("bgm"), std::vector<std::string>{kTune.path});
}

TEST_P(AudioTest, NoDeviceAtAllStillKeepsTheRecord) {
    Audio::Shutdown();
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string old = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // A driver name SDL does not know makes opening fail, like a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Audio::Init());
    setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    EXPECT_FALSE(Audio::DeviceOpen());

    AudioSource* src = Source("bgm");
    src->clip = kLong;
    src->Play();
    src->PlayOneShot(kBeep);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(Audio::Record().size(), 2u);
    // After 1 s the beep is over and the 5 s clip is not, so the clock still ends sounds with no
    // device to report it.
    Run(1);
    EXPECT_EQ(Audio::PlayingClips("bgm"), std::vector<std::string>{kLong.path});
}

// The committed clips: effects short, music loops of whole bars (Ogg Vorbis, whose length
// comes from the decoder with a device and from the stream's pages without one: the two
// must agree, or a headless run and a real one would end the music at different times).
TEST(AudioClipsTest, GameClipsLoadWithTheirLengths) {
    struct Want {
        const char* clip;
        double min, max;
    };
    // 16 s is 352800 samples, or 344.5 blocks; rounded up to 345 blocks that is 353280 samples,
    // about 16.02 s.
    const double loop = 353280.0 / 22050;  // 16 s rounded up to whole 1024-sample blocks
    // The effects have a range, but the music has equal limits, leaving only the 1e-3 s tolerance.
    // That is about 22 samples, so a length wrong by a single 1024-sample block fails.
    const Want clips[] = {
        {"sounds/se0.wav", 0.4, 0.8}, {"sounds/se1.wav", 0.03, 0.1}, {"sounds/se2.wav", 0.5, 0.9},
        {"sounds/se3.wav", 0.15, 0.35}, {"sounds/se4.wav", 1.0, 1.4}, {"sounds/se5.wav", 1.2, 1.8},
        {"sounds/bgm0.ogg", loop, loop}, {"sounds/bgm1.ogg", loop, loop}, {"sounds/bgm2.ogg", loop, loop},
    };
    for (bool device : {false, true}) {
        // Each pass starts from a closed device, whatever ran before, so the first really measures
        // lengths without one.
        Audio::Shutdown();
        if (device) {
            ASSERT_TRUE(Audio::Init()) << "the dummy driver should open";
        }
        Audio::SetDataRoot(GAME_DATA_ROOT);
        for (const Want& w : clips) {
            SCOPED_TRACE(std::string(w.clip) + (device ? " (device open)" : " (no device)"));
            std::string error;
            ASSERT_TRUE(Audio::Load(Clip{w.clip}, error)) << error;
            double length = Audio::ClipLength(Clip{w.clip});
            EXPECT_GE(length, w.min - 1e-3);
            EXPECT_LE(length, w.max + 1e-3);
        }
        Audio::SetDataRoot("");
    }
    Audio::Shutdown();
}

// The parameter becomes a readable suffix, Open or Closed, so a failure shows at once which device
// setting it came from.
INSTANTIATE_TEST_SUITE_P(Device, AudioTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Open" : "Closed"; });

}  // namespace
