// CPU the real game takes in a window with SDL's software renderer: at a still title, in a
// still location, while the splash fades and while the title fades in. Runs its own X server (Xvfb) unless told to
// use $DISPLAY.
//
//   IdleCpuBench [--game BINARY] [--seconds N] [--use-display] [--renderer NAME]
//
// Each case starts the game on a fresh data directory, lets it settle, then reads the
// process's user and system time from /proc over the window measured. Then, in this
// process, the title's frame rate and CPU with vsync requested and not: the loop keeps its
// pace whether or not the display's vsync blocks (under Xvfb it never does).
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Services.h"
#include "bench/Spawn.h"
#include "platform/Engine.h"

namespace {
namespace fs = std::filesystem;

// utime + stime of a live process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); utime and stime are 14 and 15.
    for (int i = 3; i < 14; ++i) rest >> field;
    unsigned long long utime = 0, stime = 0;
    rest >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The real title in a window in this process, under each pacing the game may ask for.
void MeasurePacing(const std::string& display, const std::string& renderer, const fs::path& dataDir) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::EngineOptions options;
    options.dataDir = dataDir.string();
    options.firstScreen = "TitleScene";
    std::string error;
    if (!app::Services::Boot(options, "en", error)) {
        std::printf("pacing: cannot boot: %s\n", error.c_str());
        return;
    }
    engine::Engine& engine = engine::Engine::Get();
    if (!engine.Launch(error)) {
        std::printf("pacing: cannot launch: %s\n", error.c_str());
        engine.Shutdown();
        return;
    }
    auto run = [&](double seconds) {
        auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds) {
            engine.Frame();
            ++frames;
        }
        return frames;
    };
    run(2);  // settle: the title's first frames rasterise its sprites
    struct Pacing {
        int fps;
        bool vsync;
    };
    for (const Pacing& p : {Pacing{60, true}, Pacing{30, true}, Pacing{30, false}, Pacing{60, false}}) {
        engine.SetFramePacing(p.fps, p.vsync);
        run(0.5);
        double cpu0 = OwnCpuSeconds();
        long drawn0 = engine.FramesDrawn();
        auto t0 = std::chrono::steady_clock::now();
        int frames = run(4);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("title in this process, %d fps, vsync %-3s  %6.1f frames/s (%ld drawn), %5.1f %% of a core\n", p.fps,
                    p.vsync ? "on" : "off", frames / wall, engine.FramesDrawn() - drawn0,
                    100.0 * (OwnCpuSeconds() - cpu0) / wall);
    }
    engine.Quit();
    engine.Shutdown();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct Case {
    const char* label;
    const char* screen;
    double settle;   // seconds before measuring
    double measure;  // 0: the --seconds option
};

}  // namespace

int main(int argc, char** argv) {
    std::string game = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/game").string();
    double seconds = 20;
    bool useDisplay = false;
    std::string renderer = "software";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--game" && i + 1 < argc) game = argv[++i];
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--use-display") useDisplay = true;
        else if (a == "--renderer" && i + 1 < argc) renderer = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--game BINARY] [--seconds N] [--use-display] [--renderer NAME]\n", argv[0]);
            return 2;
        }
    }

    pid_t xvfb = -1;
    std::string display = useDisplay && std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (display.empty()) {
        display = ":" + std::to_string(200 + getpid() % 500);
        xvfb = StartXvfb(display);
        if (xvfb < 0) {
            std::fprintf(stderr, "cannot start Xvfb\n");
            return 1;
        }
    }

    const char* tmp = std::getenv("TMPDIR");
    fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("idlecpu-" + std::to_string(getpid()));
    std::printf("game %s, renderer %s, display %s\n", game.c_str(), renderer.c_str(), display.c_str());
    const Case cases[] = {
        {"title, still", "TitleScene", 3, 0},
        {"location, still", "GameScene", 4, 0},
        {"splash fading in (0.2-1.9 s)", "Splash", 0.2, 1.7},
        // A black veil over the whole title: every layer under it is drawn each frame.
        {"title fading in (0.3-0.8 s)", "TitleScene", 0.3, 0.5},
    };
    for (const Case& c : cases) {
        fs::path dataDir = root / c.screen;
        fs::create_directories(dataDir);
        pid_t pid = StartQuiet({game, "--screen", c.screen, "--data-dir", dataDir.string(), "--window", "540x960"},
                          {"DISPLAY=" + display, "SDL_RENDER_DRIVER=" + renderer, "SDL_AUDIODRIVER=dummy"});
        if (pid < 0) {
            std::fprintf(stderr, "cannot start %s\n", game.c_str());
            continue;
        }
        Sleep(c.settle);
        double window = c.measure > 0 ? c.measure : seconds;
        double before = CpuSeconds(pid);
        auto t0 = std::chrono::steady_clock::now();
        Sleep(window);
        double after = CpuSeconds(pid);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int status = 0;
        // Still running, or the figure is of a process that had stopped (a failed start).
        bool ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        if (ended || before < 0 || after < 0) {
            std::printf("%-32s the game ended early\n", c.label);
            continue;
        }
        std::printf("%-32s %6.1f %% of a core over %.1f s\n", c.label, 100.0 * (after - before) / wall, wall);
    }
    MeasurePacing(display, renderer, root / "pacing");
    Stop(xvfb);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
