#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "inventory/Item.h"
#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROBUST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROBUST_SANITIZED 1
#endif
#ifdef ROBUST_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

using engine::Obj;

const std::set<std::string> kScreens = {"Splash", "TitleScene", "GameScene", "HintOkScene", "HintScene", "EndScene"};

// A sanitizer report ends the process before any assertion can print: the replay trail is
// printed from the death callback instead.
std::string g_trail;
[[maybe_unused]] void PrintTrail() { std::fprintf(stderr, "\n%s\n", g_trail.c_str()); }

struct Snapshot {
    std::string presentScene;
    std::vector<std::string> status;
    std::vector<int> positions;
    std::vector<bool> flags;
};

Snapshot Take(const Global& g) {
    Snapshot s{g.presentScene, g.status, g.positions, {}};
    for (const auto& f : Global::Flags()) s.flags.push_back(g.*f.field);
    return s;
}

std::string Differences(const Snapshot& want, const Snapshot& got) {
    std::string out;
    if (want.presentScene != got.presentScene)
        out += " presentScene \"" + want.presentScene + "\" became \"" + got.presentScene + "\";";
    for (size_t n = 0; n < want.status.size() && n < got.status.size(); ++n)
        if (want.status[n] != got.status[n])
            out += " status" + std::to_string(n) + " \"" + want.status[n] + "\" became \"" + got.status[n] + "\";";
    for (size_t n = 0; n < want.positions.size() && n < got.positions.size(); ++n)
        if (want.positions[n] != got.positions[n])
            out += " positions" + std::to_string(n) + " " + std::to_string(want.positions[n]) + " became " +
                   std::to_string(got.positions[n]) + ";";
    for (size_t n = 0; n < want.flags.size() && n < got.flags.size(); ++n)
        if (want.flags[n] != got.flags[n])
            out += std::string(" flag ") + Global::Flags()[n].name + (want.flags[n] ? " true" : " false") + " became " +
                   (got.flags[n] ? "true;" : "false;");
    return out;
}

// Steps kept for the replay trail; GAME_RANDOM_TAPS_TRAIL keeps more.
const size_t kTrail = std::getenv("GAME_RANDOM_TAPS_TRAIL") ? std::strtoul(std::getenv("GAME_RANDOM_TAPS_TRAIL"), nullptr, 10) : 20;

class RandomTapRun {
public:
    RandomTapRun(GameHarness& game, unsigned seed) : game_(game), rng_(seed), seed_(seed) {}

    // Empty when the run held every invariant; otherwise the fault and how to replay it.
    std::string Play(const std::string& first, bool online, int items, int taps) {
        if (!Do("launch " + first) || !Do(online ? "ads online" : "ads offline") || !Do("wait-screen TitleScene 10") ||
            !Do("tap TitleManager.PushStartButton") || !Do("wait-screen GameScene 2"))
            return Report();
        // Random taps seldom solve a puzzle: items found on the way are given through the bar.
        for (int k = 0; k < items; ++k) {
            int n = Pick(35);
            Note("give " + std::to_string(n));
            Item::Find()->OnGet(n);
        }
        for (tap_ = 1; tap_ <= taps && fault_.empty(); ++tap_) {
            Step();
            if (fault_.empty()) Check();
        }
        return Report();
    }

private:
    GameHarness& game_;
    std::mt19937 rng_;
    unsigned seed_;
    int tap_ = 0;
    int idle_ = 0;
    struct TrailLine {
        int first, last;
        std::string what;
    };
    std::deque<TrailLine> trail_;
    std::string fault_;

    // The engine's output is the same everywhere; the library's distributions are not.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    void Note(const std::string& what) {
        // A run of the same step is one line, so a long wait cannot push its cause out.
        if (!trail_.empty() && trail_.back().what == what) {
            trail_.back().last = tap_;
        } else {
            trail_.push_back({tap_, tap_, what});
            if (trail_.size() > kTrail) trail_.pop_front();
        }
        g_trail = "seed " + std::to_string(seed_) + ", tap " + std::to_string(tap_) + ", last taps:";
        for (const auto& t : trail_)
            g_trail += "\n  " + std::to_string(t.first) + (t.last != t.first ? "-" + std::to_string(t.last) : "") + ": " + t.what;
    }

    bool Do(const std::string& line) {
        Note(line);
        if (game_.Run(line)) return true;
        fault_ = game_.Error();
        return false;
    }

    std::string Report() const { return fault_.empty() ? "" : fault_ + "\n" + g_trail; }

public:
    // Random steps taken (taps of every kind, selections, uses, relaunches, waits).
    int Steps() const { return tap_ > 0 ? tap_ - 1 : 0; }
    // Frames whose taps were one point, the same point twice, and two points.
    int singles = 0, doubles = 0, pairs = 0;

private:

    static std::vector<Obj> Reachable() {
        std::vector<Obj> out;
        for (const Obj& o : engine::World::Get().AllObjects()) {
            auto* b = o.GetComponent<engine::Button>();
            if (!b || !b->interactable || !o.ActiveInHierarchy()) continue;
            engine::Vec2 c = o.WorldRect().Centre();
            if (engine::Input::HitTest(c.x, c.y).control == o) out.push_back(o);
        }
        return out;
    }

    static bool Under(Obj o, const char* root) {
        for (Obj p = o.Parent(); p.Valid(); p = p.Parent())
            if (p.Name() == root) return true;
        return false;
    }

    static std::string At(engine::Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    }
    static std::string Named(Obj o) { return o.GetComponent<engine::Button>()->onClick.text + " (" + o.Name() + ")"; }

    // Every tap goes through the runner, so the trail replays as a play script.
    void TapsAt(const std::vector<engine::Vec2>& points, const std::string& what) {
        if (points.size() == 1) ++singles;
        else if (what.rfind("double", 0) == 0) ++doubles;
        else ++pairs;
        std::string line = "taps";
        for (const auto& p : points) line += " " + At(p);
        Do(line + "  # " + what);
    }

    void Relaunch(bool kill) {
        Snapshot before = Take(*Global::instance);
        // What the game has in memory is what it has saved, so neither way of ending loses it.
        if (kill) {
            if (!Do("kill TitleScene")) return;
        } else {
            // The runner's restart reopens the engine's own store directory: quit cleanly, then
            // launch on this case's store, as the next process would.
            Note("restart TitleScene");
            engine::Engine::Get().Quit();
            game_.Store().Open(game_.StoreDir());
            if (!Do("launch TitleScene")) return;
        }
        if (!Global::instance) {
            fault_ = "no Global after the relaunch";
            return;
        }
        std::string lost = Differences(before, Take(*Global::instance));
        if (!lost.empty()) fault_ = std::string(kill ? "a kill" : "a restart") + " lost:" + lost;
    }

    void Step() {
        if (engine::AdService::Video().showing) {
            Do(Pick(3) ? "ad watch" : "ad close");
            return;
        }
        int r = Pick(100);
        if (r < 2 && engine::World::Get().ActiveScreen() == "GameScene") {
            Relaunch(r == 0);
            return;
        }
        if (r < 6) {
            TapsAt({RandomPoint()}, "a point");
            return;
        }
        if (r < 8) {
            Do("frames 3");
            return;
        }
        if (r < 16 && engine::World::Get().ActiveScreen() == "GameScene") {
            // Only while the bar is shown (the camera mode hides it).
            std::vector<int> held;
            for (int i = 0; i < 10; ++i)
                if (Global::instance->positions[i] >= 0 &&
                    engine::World::Get().Find("icon" + std::to_string(i)).ActiveInHierarchy())
                    held.push_back(Global::instance->positions[i]);
            if (!held.empty()) {
                int n = held[Pick(static_cast<int>(held.size()))];
                if (r < 14) {
                    Do("select " + std::to_string(n));
                    return;
                }
                // A use where the item fits: the operation the location scripts call.
                Note("use " + std::to_string(n));
                Item::Find()->OnUse(n);
                game_.Frames(1);
                return;
            }
        }
        std::vector<Obj> buttons = Reachable();
        if (buttons.empty()) {
            // A screen on its way, or an ad opening: let time pass, but not for ever.
            if (++idle_ > 60) {
                fault_ = "no button to tap on \"" + engine::World::Get().ActiveScreen() + "\"";
                return;
            }
            Do("frames 3");
            return;
        }
        idle_ = 0;
        // Half the taps go to the location and the item views, where items are used.
        std::vector<Obj> scene;
        for (const Obj& b : buttons)
            if (Under(b, "stage") || Under(b, "About")) scene.push_back(b);
        if (!scene.empty() && Pick(2)) buttons.swap(scene);
        Obj o = buttons[Pick(static_cast<int>(buttons.size()))];
        engine::Vec2 c = o.WorldRect().Centre();
        // Phones deliver a quick double tap, or two fingers, within one frame.
        int kind = Pick(10);
        if (kind < 6) {
            TapsAt({c}, Named(o));
        } else if (kind < 8) {
            TapsAt({c, c}, "double: " + Named(o));
        } else if (kind < 9) {
            Obj other = buttons[Pick(static_cast<int>(buttons.size()))];
            TapsAt({c, other.WorldRect().Centre()}, "two fingers: " + Named(o) + ", " + Named(other));
        } else {
            TapsAt({c, RandomPoint()}, "two fingers: " + Named(o) + " and a point");
        }
    }

    engine::Vec2 RandomPoint() {
        float x = static_cast<float>(Pick(engine::kCanvasWidth));
        return {x, static_cast<float>(Pick(engine::kCanvasHeight))};
    }

    void Check() {
        engine::World& world = engine::World::Get();
        const std::string& screen = world.ActiveScreen();
        if (!kScreens.count(screen)) {
            fault_ = "on an unknown screen \"" + screen + "\"";
            return;
        }
        Global* g = Global::instance;
        if (!g) {
            fault_ = "no Global";
            return;
        }
        if (g->positions.size() != 10 || g->status.size() != 36) {
            fault_ = "the state lost its shape";
            return;
        }
        std::vector<int> slotsOf(Items::Count, 0);
        bool full = true;
        for (int i = 0; i < 10; ++i) {
            int p = g->positions[i];
            if (p == -1) {
                full = false;
                continue;
            }
            if (p < 0 || p > 35) {
                fault_ = "slot " + std::to_string(i) + " holds " + std::to_string(p);
                return;
            }
            if (g->status[p] != "got") {
                fault_ = "slot " + std::to_string(i) + " holds item " + std::to_string(p) + " whose status is \"" +
                         g->status[p] + "\"";
                return;
            }
            if (++slotsOf[p] > 1) {
                fault_ = "item " + std::to_string(p) + " is in two slots";
                return;
            }
        }
        for (int n = 0; n < Items::Count; ++n)
            if (g->status[n] == "got" && slotsOf[n] == 0 && !full) {
                fault_ = "item " + std::to_string(n) + " is got but in no slot";
                return;
            }
        // Every change of the saved state is saved by the handler that made it.
        if (screen != "GameScene" || world.ScreenChangePending()) return;
        auto disk = game_.Reread();
        Snapshot stored{disk->GetString("presentScene", "(absent)"), {}, {}, {}};
        for (int n = 0; n < Items::Count; ++n) stored.status.push_back(disk->GetString("status" + std::to_string(n), ""));
        for (int n = 0; n < Items::Slots; ++n) stored.positions.push_back(disk->GetInt("positions" + std::to_string(n), -1));
        for (const auto& f : Global::Flags()) stored.flags.push_back(disk->GetInt(f.key, 0) != 0);
        Snapshot memory = Take(*g);
        std::string differ = Differences(memory, stored);
        if (!differ.empty()) fault_ = "the store does not hold what memory holds:" + differ;
    }
};

struct Case {
    unsigned seed;
    const char* first;  // the splash screen alone takes five seconds to reach the title
    bool online;
    int items;  // given at the start; more than ten fill the bar
    bool drawEveryFrame;  // the others draw only when a pixel is read
};

// What was played, for the long run's summary.
struct Totals {
    long steps = 0, singles = 0, doubles = 0, pairs = 0;
} g_totals;

std::string PlayCase(const Case& c, int taps) {
    GameHarness game;
    // One seed keeps the drawing code under the sanitisers.
    engine::Engine::Get().SetDrawOnDemand(!c.drawEveryFrame);
    engine::Engine::Get().SetDrawEveryFrame(c.drawEveryFrame);
    // Short videos: the run is about what the taps do, not about waiting for rewards.
    engine::Settings::Set("adVideoSeconds", "0.5");
    RandomTapRun run(game, c.seed);
    std::string fault = run.Play(c.first, c.online, c.items, taps);
    g_totals.steps += run.Steps();
    g_totals.singles += run.singles;
    g_totals.doubles += run.doubles;
    g_totals.pairs += run.pairs;
    engine::Engine::Get().SetDrawOnDemand(true);
    engine::Engine::Get().SetDrawEveryFrame(false);
    engine::AdService::ClearOverrides();
    return fault;
}

TEST(RandomTapTest, SeededRunsKeepTheStateWhole) {
#ifdef ROBUST_SANITIZED
    __sanitizer_set_death_callback(PrintTrail);
#endif
    const Case cases[] = {
        {11, "Splash", true, 0, true},      {2024, "TitleScene", true, 6, false},
        {90210, "TitleScene", false, 13, false}, {7, "TitleScene", true, 10, false},
        {31337, "TitleScene", false, 3, false},  {4, "TitleScene", true, 20, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayCase(c, 250), "") << "seed " << c.seed;
}

// The long run: GAME_RANDOM_TAPS=SEEDSxSTEPS plays seeds 1 to SEEDS, STEPS random steps each
// (FIRST-LASTxSTEPS plays seeds FIRST to LAST, to replay one)
// (400x250: 100,000 steps, some 108,000 taps); without it this case does nothing.
TEST(RandomTapTest, LongRun) {
    const char* spec = std::getenv("GAME_RANDOM_TAPS");
    if (!spec) GTEST_SKIP() << "set GAME_RANDOM_TAPS=SEEDSxTAPS for the long run";
#ifdef ROBUST_SANITIZED
    __sanitizer_set_death_callback(PrintTrail);
#endif
    int first = 1, seeds = 0, taps = 0;
    if (std::sscanf(spec, "%d-%dx%d", &first, &seeds, &taps) != 3) {
        first = 1;
        ASSERT_EQ(std::sscanf(spec, "%dx%d", &seeds, &taps), 2) << "GAME_RANDOM_TAPS=" << spec;
    }
    g_totals = {};
    auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (int seed = first; seed <= seeds; ++seed) {
        Case c{static_cast<unsigned>(seed), seed % 10 == 0 ? "Splash" : "TitleScene", seed % 3 != 0, seed % 16,
               seed % 50 == 0};
        std::string fault = PlayCase(c, taps);
        if (!fault.empty()) ++failed;
        EXPECT_EQ(fault, "") << "seed " << seed;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("random taps: seeds %d-%d, %ld steps: %ld single taps, %ld double taps, %ld two-finger taps "
                "(%ld taps in all), the rest selections, uses, relaunches and waits; %d seeds failed; %.1f s\n",
                first, seeds, g_totals.steps, g_totals.singles, g_totals.doubles, g_totals.pairs,
                g_totals.singles + 2 * (g_totals.doubles + g_totals.pairs), failed, seconds);
}

}  // namespace
