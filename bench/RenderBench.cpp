// Drawing speed and memory of the real game, every frame drawn in software (headless).
//
//   RenderBench [game-binary] [--quick]   (default: app/game beside this program's build directory)
//
// 1. The busiest screens, reached by play-script lines: frame time (median, p99).
// 2. The walkthrough in this process with every frame drawn: the whole time, the worst frame
//    of its moves (a move's tap is one whole frame: it builds the new place and draws it) and
//    the worst frame interval overall. Twice: each move at once after the line before (the
//    places ahead barely begun), then with a player's pause before each move, frames at the
//    game's rate until the places one move away are made (the pause is printed too).
// 3. The game program in a fresh process: the walkthrough with --draw-always (wall time and
//    peak resident memory), and process start to the first drawn title and splash frame
//    (headless; StartupBench times them in a window too).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Runner.h"
#include "app/Services.h"
#include "bench/Spawn.h"
#include "platform/Engine.h"
#include "platform/SvgRaster.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const fs::path kSource = fs::path(GAME_DATA_ROOT).parent_path();
const fs::path kPlay = kSource / "tests/play";

// Frame intervals, taken from a service tick: one tick per frame, so the time between two
// ticks is one whole frame (its update, its drawing) wherever the runner calls it from.
struct FrameClock {
    Clock::time_point last{};
    bool running = false;
    std::vector<double>* sink = nullptr;
    void Tick() {
        Clock::time_point now = Clock::now();
        if (running && sink) sink->push_back(Ms(now - last));
        last = now;
        running = true;
    }
};
FrameClock g_clock;

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool Run(app::Runner& runner, const std::string& line, const char* where) {
    std::string reason;
    if (runner.Execute(line, reason)) return true;
    std::fprintf(stderr, "%s: \"%s\" failed: %s\n", where, line.c_str(), reason.c_str());
    return false;
}

// The lines of a play script up to and including the first line that starts with `until`.
std::vector<std::string> Prefix(const fs::path& file, const std::string& until) {
    std::vector<std::string> out;
    for (const auto& l : ReadLines(file)) {
        out.push_back(l);
        if (l.rfind(until, 0) == 0) break;
    }
    return out;
}

struct Percentiles {
    double median = 0, p99 = 0, max = 0;
};
Percentiles Of(std::vector<double> v) {
    Percentiles p;
    if (v.empty()) return p;
    std::sort(v.begin(), v.end());
    p.median = v[v.size() / 2];
    p.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    p.max = v.back();
    return p;
}

bool Boot(const fs::path& dataDir) {
    engine::EngineOptions options;
    options.headless = true;
    options.drawEveryFrame = true;
    options.dataDir = dataDir.string();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    std::string error;
    if (!app::Services::Boot(options, "en", error)) {
        std::fprintf(stderr, "boot: %s\n", error.c_str());
        return false;
    }
    engine::Engine::Get().AddService({"bench-clock", nullptr, [] { g_clock.Tick(); }, nullptr, nullptr});
    return true;
}

// After a case, the store goes, so that the next case's title starts a new game at once.
void Forget(const fs::path& dataDir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir, ec)) fs::remove_all(e.path(), ec);
}

void Busy(const char* name, const std::vector<std::string>& lines, int frames, const fs::path& dataDir) {
    {
        app::Runner runner("", "");
        bool ok = true;
        for (const auto& l : lines)
            if (!(ok = Run(runner, l, name))) break;
        if (ok) {
            std::vector<double> times;
            Run(runner, "frames 30", name);
            g_clock.sink = &times;
            g_clock.running = false;
            Run(runner, "frames " + std::to_string(frames + 1), name);
            g_clock.sink = nullptr;
            Percentiles p = Of(times);
            std::printf("  %-40s median %6.2f ms   p99 %6.2f ms   max %6.2f ms   (%zu frames)\n", name, p.median, p.p99,
                        p.max, times.size());
        }
        engine::Engine::Get().Quit();
    }
    Forget(dataDir);
}

// A player looks at a place before moving on: frames at the game's rate until the pictures of
// the places one move away are made (at most 2 s). The time it took, for each place.
double Dwell(app::Runner& runner) {
    Clock::time_point start = Clock::now();
    while (engine::Engine::Get().Prefetching() && Ms(Clock::now() - start) < 2000) {
        Run(runner, "frames 1", "dwell");
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    return Ms(Clock::now() - start);
}

void Walkthrough(bool dwell) {
    std::vector<double> all, moves, dwells;
    std::vector<std::pair<double, std::string>> slowest;  // the move frames, with their line
    std::vector<std::pair<double, std::string>> others;   // the slowest frame of each other line
    {
        app::Runner runner("", "");
        g_clock.sink = &all;
        g_clock.running = false;
        Clock::time_point start = Clock::now();
        for (const auto& l : ReadLines(kPlay / "walkthrough.play")) {
            // A move's tap is one frame, which builds the new place and draws it.
            bool move = l.rfind("tap MoveMethod.", 0) == 0;
            if (move && dwell) {
                g_clock.sink = nullptr;
                dwells.push_back(Dwell(runner));
                g_clock.sink = &all;
                g_clock.running = false;
            }
            Clock::time_point t = Clock::now();
            long made = engine::Engine::Get().Render().RasterisedOnDemand();
            size_t first = all.size();
            if (!Run(runner, l, "walkthrough")) break;
            if (!move && all.size() > first)
                others.push_back({*std::max_element(all.begin() + long(first), all.end()), l});
            if (move) {
                moves.push_back(Ms(Clock::now() - t));
                made = engine::Engine::Get().Render().RasterisedOnDemand() - made;
                slowest.push_back({moves.back(), l + "\" (" + std::to_string(made) + " sprites rasterised in it)"});
            }
        }
        double total = Ms(Clock::now() - start);
        for (double d : dwells) total -= d;
        g_clock.sink = nullptr;
        Percentiles a = Of(all), m = Of(moves);
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("%s\n", dwell ? "  (a player's pause before each move: the places one move away made first)"
                                  : "  (each move at once after the line before it)");
        std::printf("  %-40s %8.0f ms   %zu frames\n", "whole walkthrough, every frame drawn", total, all.size());
        if (dwell) {
            Percentiles d = Of(dwells);
            std::printf("  %-40s median %6.0f ms   worst %6.0f ms\n", "pause until the places ahead were made", d.median, d.max);
        }
        std::printf("  %-40s median %6.2f ms   p99 %6.2f ms   worst %6.2f ms   (%zu frames)\n", "frames of its moves (tap MoveMethod.*)",
                    m.median, m.p99, m.max, moves.size());
        std::printf("  %-40s median %6.2f ms   p99 %6.2f ms   worst %6.2f ms\n", "every frame", a.median, a.p99, a.max);
        std::sort(slowest.begin(), slowest.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (size_t i = 0; i < slowest.size() && i < 3; ++i)
            std::printf("    slow move frame %6.2f ms at \"%s\n", slowest[i].first, slowest[i].second.c_str());
        std::sort(others.begin(), others.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (size_t i = 0; i < others.size() && i < 3; ++i)
            std::printf("    slow other frame %6.2f ms at \"%s\"\n", others[i].first, others[i].second.c_str());
        std::printf("  %-40s %8.1f MB (this process, the busy screens before it included)\n", "peak resident memory",
                    ru.ru_maxrss / 1024.0);
        engine::Engine::Get().Quit();
    }
}

// Headless: to the first frame drawn (as the program reports it), and to the exit of a play
// script that launches the screen and ends (teardown included). StartupBench has the window.
void Startup(const char* what, const std::string& binary, const fs::path& root, const std::string& screen, int runs) {
    fs::path script = root / ("first-" + screen + ".play");
    std::ofstream(script) << "launch " << screen << "\n";
    std::vector<double> first, exits;
    for (int i = 0; i < runs; ++i) {
        fs::path dd = root / ("dd-" + screen + std::to_string(i));
        StartupRun f = SpawnToFirstFrame(binary, {"--headless", "--screen", screen, "--lang", "en", "--data-dir",
                                                  (dd / "f").string()}, {});
        SpawnResult r = Spawn(binary, {"--headless", "--draw-always", "--lang", "en", "--data-dir", (dd / "s").string(),
                                       "--script", script.string()});
        if (!f.ok || r.ms < 0) {
            std::printf("  %-40s failed\n", what);
            return;
        }
        first.push_back(f.firstFrameMs);
        exits.push_back(r.ms);
    }
    Percentiles p = Of(first), e = Of(exits);
    std::printf("  %-40s median %7.1f ms   min %7.1f ms   (%d runs; start to the frame drawn)\n", what, p.median,
                *std::min_element(first.begin(), first.end()), runs);
    std::printf("  %-40s median %7.1f ms   min %7.1f ms   (start to exit of a play script that launches it)\n",
                "  to exit", e.median, *std::min_element(exits.begin(), exits.end()));
}

// The heaviest pictures, in one band (as the image library draws them) and in as many as
// this machine gives.
void Rasterise() {
    struct Case {
        const char* sprite;
        int w, h;
    };
    const Case cases[] = {{"sprites/title/background.svg", 1080, 1920},
                          {"sprites/locations/scene5_EVup/bg.svg", 1080, 1500},
                          {"sprites/locations/scene3/bg.svg", 1080, 1500},
                          {"sprites/locations/scene2/up_door.svg", 1000, 1000}};
    int bands = engine::SvgRaster::Bands(1080L * 1500);
    for (const Case& c : cases) {
        double best[2] = {1e9, 1e9};
        for (int run = 0; run < 5; ++run)
            for (int k = 0; k < 2; ++k) {
                std::string error;
                Clock::time_point t = Clock::now();
                SDL_Surface* s = engine::SvgRaster::Load((fs::path(GAME_DATA_ROOT) / c.sprite).string(), c.w, c.h, error,
                                                         k == 0 ? 1 : bands);
                best[k] = std::min(best[k], Ms(Clock::now() - t));
                if (!s) std::fprintf(stderr, "%s: %s\n", c.sprite, error.c_str());
                engine::SvgRaster::Free(s);
            }
        std::printf("  %-40s 1 band %6.1f ms   %d bands %6.1f ms   (%dx%d, best of 5)\n", c.sprite + 8, best[0], bands,
                    best[1], c.w, c.h);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool quick = false;
    std::string binary;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick") quick = true;
        else binary = a;
    }
    if (binary.empty()) binary = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/game").string();
    const char* tmp = std::getenv("TMPDIR");
    fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("renderbench-" + std::to_string(getpid()));
    fs::create_directories(root);
    int frames = quick ? 100 : 300;

    std::printf("rasterising the heaviest pictures:\n");
    Rasterise();

    // One boot for all: each case starts with a launch (and a new game where it plays).
    if (!Boot(root / "dd")) return 1;
    std::printf("busiest screens, a full 1080x1920 frame in software each frame:\n");
    Busy("study close-up (the computer)", Prefix(kPlay / "area4.play", "tap Scene4_room1Manager.PcButton"), frames, root / "dd");
    Busy("entrance hall, shelf and box panels", Prefix(kPlay / "area5.play", "tap Scene5_entranceManager.BoxButton"),
         frames, root / "dd");
    Busy("hint screen", {"launch HintScene"}, frames, root / "dd");
    Busy("ending screen", {"launch EndScene"}, frames, root / "dd");
    Busy("title screen", {"launch TitleScene"}, frames, root / "dd");

    std::printf("walkthrough in this process:\n");
    Walkthrough(false);
    Forget(root / "dd");
    Walkthrough(true);
    engine::Engine::Get().Shutdown();

    std::printf("the game program, a fresh process each:\n");
    if (!fs::exists(binary)) {
        std::printf("  skipped (no game program at %s)\n", binary.c_str());
    } else {
        SpawnResult w = Spawn(binary, {"--headless", "--draw-always", "--data-dir", (root / "wd").string(), "--script",
                                       (kPlay / "walkthrough.play").string()});
        if (w.ms < 0) std::printf("  %-40s failed\n", "walkthrough --draw-always");
        else {
            std::printf("  %-40s %8.0f ms\n", "walkthrough --draw-always", w.ms);
            std::printf("  %-40s %8.1f MB\n", "  its peak resident memory", w.peakMb);
        }
        Startup("start to the first title frame", binary, root, "TitleScene", quick ? 3 : 7);
        Startup("start to the first splash frame", binary, root, "Splash", quick ? 3 : 7);
        Startup("start to the engine demo's frame", binary, root, "Demo", quick ? 3 : 7);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
