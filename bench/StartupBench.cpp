// Process start to the first presented frame of the title and of the splash, headless and
// in a window (its own Xvfb unless told to use $DISPLAY), with SDL's software renderer (the
// game's own choice in a window) and with OpenGL. Also start to exit, the quit asked for
// right at that frame.
//
//   StartupBench [--game BINARY]... [--runs N] [--quick] [--use-display] [--headless-only]
//                [--system-sound]
//
// Several --game binaries are run in turn, run by run, so that a busy machine weighs on
// each alike: compare an old build with a new one that way. Each run starts on a fresh data
// directory (no saved game), with SDL's silent sound driver unless --system-sound. The
// boot's stages are the medians of the times the program reports for them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/Spawn.h"

namespace {
namespace fs = std::filesystem;

struct Mode {
    const char* label;
    bool window;
    const char* renderer;  // "" = SDL's choice
};

struct Figures {
    std::vector<double> first, exit, teardown;
    std::map<std::string, std::vector<double>> stages;
    std::vector<std::string> order;  // stage names as first reported
    int failed = 0;
};

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintRange(const char* what, const std::vector<double>& v) {
    if (v.empty()) return;
    std::printf("  %s %6.1f ms (%.1f-%.1f)", what, Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> games;
    int runs = 9;
    bool useDisplay = false, headlessOnly = false, systemSound = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--game" && i + 1 < argc) games.push_back(fs::absolute(argv[++i]).string());
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quick") runs = 3;
        else if (a == "--use-display") useDisplay = true;
        else if (a == "--headless-only") headlessOnly = true;
        else if (a == "--system-sound") systemSound = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--game BINARY]... [--runs N] [--quick] [--use-display] [--headless-only] "
                         "[--system-sound]\n",
                         argv[0]);
            return 2;
        }
    }
    if (games.empty()) games.push_back((fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/game").string());

    pid_t xvfb = -1;
    std::string display;
    if (!headlessOnly) {
        display = useDisplay && std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        if (display.empty()) {
            display = ":" + std::to_string(200 + getpid() % 500);
            xvfb = StartXvfb(display);
            if (xvfb < 0) {
                std::fprintf(stderr, "cannot start Xvfb; headless only\n");
                headlessOnly = true;
            }
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("startupbench-" + std::to_string(getpid()));

    const Mode modes[] = {{"headless", false, ""},
                          {"window 540x960, the game's renderer (software)", true, ""},
                          {"window 540x960, OpenGL renderer", true, "opengl"}};
    const char* screens[] = {"TitleScene", "Splash"};
    for (const Mode& mode : modes) {
        if (mode.window && headlessOnly) continue;
        for (const char* screen : screens) {
            std::printf("%s, --screen %s (%d runs each):\n", mode.label, screen, runs);
            std::vector<Figures> figures(games.size());
            for (int r = 0; r < runs; ++r)
                for (size_t g = 0; g < games.size(); ++g) {
                    fs::path dataDir = root / ("run" + std::to_string(r) + "-" + std::to_string(g));
                    std::vector<std::string> args = {"--screen", screen, "--lang", "en", "--data-dir", dataDir.string()};
                    std::vector<std::string> env;
                    if (!systemSound) env.push_back("SDL_AUDIODRIVER=dummy");
                    if (mode.window) {
                        args.insert(args.end(), {"--window", "540x960"});
                        env.push_back("DISPLAY=" + display);
                        if (*mode.renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + mode.renderer);
                    } else {
                        args.push_back("--headless");
                    }
                    StartupRun run = SpawnToFirstFrame(games[g], args, env);
                    std::error_code ec;
                    fs::remove_all(dataDir, ec);
                    Figures& f = figures[g];
                    if (!run.ok) {
                        ++f.failed;
                        continue;
                    }
                    f.first.push_back(run.firstFrameMs);
                    f.exit.push_back(run.exitMs);
                    f.teardown.push_back(run.teardownMs);
                    for (const auto& [name, ms] : run.stages) {
                        if (!f.stages.count(name)) f.order.push_back(name);
                        f.stages[name].push_back(ms);
                    }
                }
            for (size_t g = 0; g < games.size(); ++g) {
                const Figures& f = figures[g];
                std::printf("  %s\n", games[g].c_str());
                if (f.first.empty()) {
                    std::printf("    no run reached a first frame\n");
                    continue;
                }
                std::printf("  ");
                PrintRange("first frame", f.first);
                PrintRange("  to exit", f.exit);
                PrintRange("  teardown", f.teardown);
                if (f.failed) std::printf("  (%d runs failed)", f.failed);
                std::printf("\n    stages:");
                for (const auto& name : f.order) std::printf(" %s %.1f", name.c_str(), Median(f.stages.at(name)));
                std::printf("\n");
            }
        }
    }
    Stop(xvfb);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
