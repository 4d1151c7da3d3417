// Sessions played with random input through the platform's input path (taps held over
// frames, double taps and two fingers in one frame, points on nothing, slider drags, keys,
// pauses, rewarded videos watched and closed early) are recorded in session.play; the runner
// plays each file from a fresh data folder and must end with the same store.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SessionLog.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "tests/support/GameHarness.h"

namespace {
namespace fs = std::filesystem;
using engine::Input;
using engine::Obj;
using engine::PointerEvent;

// Reads the whole store in dir into a map that can be compared key by key. Strings are put in
// quotes and integers are left bare, so the string "5" and the integer 5 count as different. A
// store that cannot be opened gives an empty map, which Differences then reports as every played
// key missing.
std::map<std::string, std::string> StoreAt(const std::string& dir) {
    engine::PreferenceStore store;
    std::map<std::string, std::string> out;
    if (!store.Open(dir)) return out;
    // GetString hands this default back for a key that holds no string, which is how an integer
    // key is told apart and read with GetInt instead.
    const std::string sentinel = "\x01not a string";
    for (const std::string& key : store.Keys()) {
        std::string s = store.GetString(key, sentinel);
        out[key] = s != sentinel ? "\"" + s + "\"" : std::to_string(store.GetInt(key, 0));
    }
    return out;
}

// Empty when both stores hold the same keys and values. The first pass finds keys the replay lost
// or changed, the second those only the replay has; one pass alone would miss one of these.
std::string Differences(const std::map<std::string, std::string>& played, const std::map<std::string, std::string>& replayed) {
    std::string out;
    for (const auto& [key, value] : played) {
        auto it = replayed.find(key);
        if (it == replayed.end()) out += " " + key + " " + value + " is missing;";
        else if (it->second != value) out += " " + key + " " + value + " became " + it->second + ";";
    }
    for (const auto& [key, value] : replayed)
        if (!played.count(key)) out += " " + key + " " + value + " is new;";
    return out;
}

// Plays one seeded session by queueing raw input and advancing frames through the harness. Each
// choice comes from the one generator, in order, so adding, dropping or reordering a Pick changes
// the rest of the session for that seed.
class RandomSession {
public:
    RandomSession(GameHarness& game, unsigned seed) : game_(game), rng_(seed) {}

    void Play(int steps) {
        for (int i = 0; i < steps; ++i) Step();
    }
    // Tallies of gestures, not of single events: a two-finger tap adds one to pairs. closedEarly
    // is the part of videos that was closed before the reward.
    int videos = 0, closedEarly = 0, drags = 0, doubles = 0, pairs = 0;

private:
    GameHarness& game_;
    std::mt19937 rng_;

    // Gives 0 to n - 1. n must be above zero, so callers check that a list is not empty before
    // picking from it.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    void Frames(int n) { game_.Frames(n); }

    // Lists the active sliders, or the active interactable buttons, that a tap could reach now. A
    // control whose centre hits something else is left out, since a press there would go
    // elsewhere.
    static std::vector<Obj> Controls(bool sliders) {
        std::vector<Obj> out;
        for (const Obj& o : engine::World::Get().AllObjects()) {
            if (!o.ActiveInHierarchy()) continue;
            auto* b = o.GetComponent<engine::Button>();
            bool slider = o.GetComponent<engine::Slider>() != nullptr;
            if (sliders ? !slider : !(b && b->interactable)) continue;
            engine::Vec2 c = o.WorldRect().Centre();
            if (Input::HitTest(c.x, c.y).control == o) out.push_back(o);
        }
        return out;
    }

    // A random point from 20% to just under 80% of the way across and down, clear of the edges.
    // With x 50 and width 100, a pick of 50 gives 50 + 100 * 0.5 = 100.
    engine::Vec2 Inside(Obj o) {
        engine::Rect r = o.WorldRect();
        return {r.x + r.w * (0.2f + 0.6f * Pick(100) / 100.0f), r.y + r.h * (0.2f + 0.6f * Pick(100) / 100.0f)};
    }

    // A press and its release, in one frame or held over a few.
    void Tap(engine::Vec2 p, long long pointer = 0) {
        Input::Queue({PointerEvent::Down, p.x, p.y, pointer});
        if (Pick(2)) Frames(1 + Pick(3));
        Input::Queue({PointerEvent::Up, p.x, p.y, pointer});
        Frames(1);
    }

    // Not within two frames of the last input: the runner's "keys" presses the modifiers a
    // frame ahead, so a key any sooner would replay late.
    void Key(std::vector<engine::Key> keys) {
        Frames(2);
        // Pressed in the order given, so a modifier listed first is already down when its key
        // arrives.
        for (engine::Key k : keys) Input::QueueKey(k, true);
        Frames(1);
        for (engine::Key k : keys) Input::QueueKey(k, false);
        Frames(1);
    }

    // Plays one random action. A showing video takes the whole step; otherwise r picks the action,
    // and a choice with no control to act on falls through to the next range that fits. With r at
    // 30 and no buttons a random point is tapped; with r at 70 and no sliders Escape is pressed.
    void Step() {
        engine::AdService::VideoState video = engine::AdService::Video();
        if (video.showing) {
            // Until the reward is raised, two steps in three just let 1 to 90 frames pass and the
            // third closes early. Once it is raised, the step always closes the video.
            if (Pick(3) || video.rewardRaised) {
                if (!video.rewardRaised) {
                    Frames(1 + Pick(90));
                    return;
                }
            } else {
                ++closedEarly;
            }
            ++videos;
            Tap(engine::AdService::CloseButtonRect().Centre());
            Frames(1);  // the runner's "ad close" plays a frame after the close
            return;
        }
        const int r = Pick(100);
        std::vector<Obj> buttons = Controls(false);
        if (r < 60 && !buttons.empty()) {
            Obj a = buttons[Pick(static_cast<int>(buttons.size()))];
            const int kind = Pick(10);
            if (kind < 6) {
                Tap(Inside(a));
            } else if (kind < 8) {
                // A quick double tap, within one frame.
                ++doubles;
                engine::Vec2 p = Inside(a);
                for (int i = 0; i < 2; ++i) {
                    Input::Queue({PointerEvent::Down, p.x, p.y, 0});
                    Input::Queue({PointerEvent::Up, p.x, p.y, 0});
                }
                Frames(1);
            } else {
                // Two fingers down on two buttons, lifted in either order.
                ++pairs;
                // May be the same button as the first; the pointer ids 1 and 2 still keep the two
                // fingers apart.
                Obj b = buttons[Pick(static_cast<int>(buttons.size()))];
                engine::Vec2 p = Inside(a), q = Inside(b);
                Input::Queue({PointerEvent::Down, p.x, p.y, 1});
                Input::Queue({PointerEvent::Down, q.x, q.y, 2});
                if (Pick(2)) Frames(1);
                if (Pick(2)) {
                    Input::Queue({PointerEvent::Up, q.x, q.y, 2});
                    Input::Queue({PointerEvent::Up, p.x, p.y, 1});
                } else {
                    Input::Queue({PointerEvent::Up, p.x, p.y, 1});
                    Input::Queue({PointerEvent::Up, q.x, q.y, 2});
                }
                Frames(1);
            }
            return;
        }
        if (r < 66) {
            Tap({static_cast<float>(Pick(engine::kCanvasWidth)), static_cast<float>(Pick(engine::kCanvasHeight))});
            return;
        }
        std::vector<Obj> sliders = Controls(true);
        if (r < 74 && !sliders.empty()) {
            ++drags;
            Obj s = sliders[Pick(static_cast<int>(sliders.size()))];
            engine::Rect rect = s.WorldRect();
            float y = rect.y + rect.h / 2;
            Input::Queue({PointerEvent::Down, Inside(s).x, y, 0});
            Frames(1);
            // Pick(101) reaches both 0 and 100, so a drag can end exactly at either end of the
            // slider. The release below draws its own position, so it may land away from this
            // move.
            Input::Queue({PointerEvent::Move, rect.x + rect.w * Pick(101) / 100.0f, y, 0});
            Frames(1);
            Input::Queue({PointerEvent::Up, rect.x + rect.w * Pick(101) / 100.0f, y, 0});
            Frames(1);
            return;
        }
        if (r < 78) {
            Key({engine::Key::Escape});
            return;
        }
        if (r < 79) {
            Key({engine::Key::LeftShift, engine::Key::C});  // the debug delete
            return;
        }
        if (r < 81) {
            engine::Engine::Get().Pause(true);
            Frames(1 + Pick(5));
            // Resumed within the same step, so no later step starts while paused.
            engine::Engine::Get().Pause(false);
            return;
        }
        Frames(1 + Pick(40));
    }
};

// A file that cannot be opened reads as empty, so a failure message can still be built when the
// replay wrote nothing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// GAME_REPLAY_SEEDS=N plays seeds 1 to N (20 by default), GAME_REPLAY_STEPS steps each.
TEST(SessionReplayTest, RecordedSessionsReplayToTheSameStore) {
    const int seeds = std::getenv("GAME_REPLAY_SEEDS") ? std::atoi(std::getenv("GAME_REPLAY_SEEDS")) : 20;
    const int steps = std::getenv("GAME_REPLAY_STEPS") ? std::atoi(std::getenv("GAME_REPLAY_STEPS")) : 120;
    int videos = 0, closedEarly = 0, drags = 0, doubles = 0, pairs = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameHarness game;
        std::string pattern = (fs::temp_directory_path() / "session-replay-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const std::string dir = pattern;
        // As the game program starts a player's session: launched, then recorded before the
        // first frame.
        std::string error;
        ASSERT_TRUE(engine::Engine::Get().Launch(error)) << error;
        engine::SessionLog::Start(dir);
        ASSERT_TRUE(engine::SessionLog::Active());
        RandomSession session(game, static_cast<unsigned>(seed));
        session.Play(steps);
        engine::SessionLog::Stop();
        engine::Engine::Get().Quit();
        videos += session.videos;
        closedEarly += session.closedEarly;
        drags += session.drags;
        doubles += session.doubles;
        pairs += session.pairs;
        // Read after Quit, so that what quitting saves is compared too.
        const auto played = StoreAt(game.StoreDir());

        const std::string script = dir + "/session.play", replay = dir + "/replay", out = dir + "/replay.txt";
        const std::string cmd = std::string("'") + GAME_BINARY + "' --headless --data-root '" + engine::Resources::DataRoot() +
                                "' --script '" + script + "' --data-dir '" + replay + "' > '" + out + "' 2>&1";
        // system returns a wait status, not the exit code itself, hence the macros in the check
        // below.
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(out) << "\n" << ReadAll(script);
        const std::string differ = Differences(played, StoreAt(replay));
        EXPECT_EQ(differ, "") << script << ":\n" << ReadAll(script);
        std::error_code ec;
        // HasFailure covers the whole test: after the first failing seed, its folder and those of
        // later seeds are kept.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
    std::printf("session replays: %d seeds of %d steps; %d videos (%d closed early), %d slider drags, %d double taps, "
                "%d two-finger taps\n",
                seeds, steps, videos, closedEarly, drags, doubles, pairs);
}

}  // namespace
