// The headless main loop on a full screen of sprites and texts, and how long the game takes
// from process start to its first drawn frame.
//
//   EngineBench [game-binary]   (default: app/game beside this program's build directory)
//
// Writes its screen (40 SVG sprites of varied sizes tiling the 1080 x 1920 canvas, and a
// few texts) into a new directory under $TMPDIR or /tmp, removed after.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Spawn.h"
#include "platform/Engine.h"
#include "platform/World.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames run before the first timed loop and left out of its figures.
constexpr int kWarmup = 30;
constexpr int kFrames = 300;
// An odd number, so that the sorted runs have a true middle value: index 5 / 2 = 2.
constexpr int kSpawns = 5;

// Column widths and row heights of the tiling, 5 x 8 = 40 cells.
const int kColumns[] = {150, 250, 180, 300, 200};
// The columns add up to 1080 and the rows to 1920, so the cells cover the canvas with no gap or
// overlap. Changing one size means adjusting another.
const int kRows[] = {200, 300, 180, 260, 220, 240, 280, 240};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Creates missing parent directories first, so callers can name nested paths freely. The temporary
// stream closes at the end of its statement, so the file is complete on return.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A different picture for every cell: a gradient ground, circles, a polygon, a stroke.
std::string Svg(int index, int w, int h) {
    char buf[2048];
    // Steps of 47 around the 360 degree colour wheel share no factor with it, so all 40 cells get
    // different hues; index 8 gives 376 % 360 = 16.
    int hue = (index * 47) % 360;
    // The arguments must follow the order of the placeholders exactly. Shapes are placed as
    // fractions of w and h, so they scale with the cell, and the radii use the shorter side.
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
                  "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                  "<stop offset=\"0\" stop-color=\"hsl(%d,60%%,70%%)\"/><stop offset=\"1\" stop-color=\"hsl(%d,50%%,35%%)\"/>"
                  "</linearGradient></defs>\n"
                  "<rect width=\"%d\" height=\"%d\" fill=\"url(#g)\"/>\n"
                  "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>\n"
                  "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#203040\" fill-opacity=\"0.4\"/>\n"
                  "<polygon points=\"%d,%d %d,%d %d,%d %d,%d\" fill=\"#f0c040\" stroke=\"#402000\" stroke-width=\"4\"/>\n"
                  "<path d=\"M0,%d C%d,0 %d,%d %d,%d\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"6\"/>\n"
                  "</svg>\n",
                  w, h, w, h, hue, (hue + 40) % 360, w, h, w / 3, h / 3, std::min(w, h) / 4, 2 * w / 3, 2 * h / 3,
                  std::min(w, h) / 5, w / 2, h / 8, 7 * w / 8, h / 2, w / 2, 7 * h / 8, w / 8, h / 2, h, w / 3, 2 * w / 3, h,
                  w, h / 4);
    return buf;
}

// Writes the sprite files under root as it goes, but only returns the screen's YAML; the caller
// has to save that. The indentation inside the strings is part of the YAML structure.
std::string BenchScreen(const fs::path& root) {
    std::string yaml = "objects:\n  - name: bench\n    fill: true\n    children:\n";
    int index = 0, y = 0;
    for (int rh : kRows) {
        int x = 0;
        for (int cw : kColumns) {
            std::string sprite = "sprites/bench/s" + std::to_string(index) + ".svg";
            // The file goes under root, while the YAML names the sprite by its path relative to
            // root, which main passes as the data root.
            Write(root / sprite, Svg(index, cw, rh));
            yaml += "      - name: s" + std::to_string(index) + "\n        rect: [" + std::to_string(x) + ", " +
                    std::to_string(y) + ", " + std::to_string(cw) + ", " + std::to_string(rh) + "]\n        image: {sprite: " +
                    sprite + "}\n";
            x += cw;
            ++index;
        }
        // y moves on only after a full row: the first cell of the second row is s5 at x 0, y 200.
        y += rh;
    }
    const char* texts[] = {"A quiet room", "Tap to look closer", "12:34", "Found: 3 / 10"};
    // The four texts start at y 200, 620, 1040 and 1460, with sizes 48, 64, 80 and 96.
    for (int i = 0; i < 4; ++i)
        yaml += "      - name: t" + std::to_string(i) + "\n        rect: [60, " + std::to_string(200 + i * 420) +
                ", 960, 160]\n        text: {text: \"" + texts[i] + "\", size: " + std::to_string(48 + i * 16) +
                ", color: \"#101010\"}\n";
    return yaml;
}

void ReportSpawns(const char* what, const std::string& binary, const std::vector<std::string>& args) {
    std::vector<double> runs;
    for (int i = 0; i < kSpawns; ++i) {
        double ms = Spawn(binary, args).ms;
        // A negative time marks a failed run. One failure drops the whole row, so no median is
        // printed from fewer runs than stated.
        if (ms < 0) {
            std::printf("%-44s failed (exit status not 0)\n", what);
            return;
        }
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%-44s median %7.1f ms   min %7.1f ms   (%d runs)\n", what, runs[runs.size() / 2], runs.front(), kSpawns);
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already in the environment, so a caller can pick other drivers.
    // Both are set before Boot, because SDL reads them when it initialises.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The process id keeps benches running at the same time
    // apart, and the removal below clears leftovers from an earlier process with the same id.
    fs::path root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("enginebench-" + std::to_string(getpid()));
    fs::remove_all(root);
    Write(root / "screens/Bench.yaml", BenchScreen(root));

    // ---- in-process: boot, launch, first frame; then the loop
    engine::EngineOptions options;
    options.headless = true;
    options.dataRoot = root.string();
    // Inside root, so the final clean-up removes it too.
    options.dataDir = (root / "dd").string();
    // The loop's figures are of drawing: a still screen would otherwise draw only once.
    options.drawEveryFrame = true;
    std::string error;
    engine::Engine& engine = engine::Engine::Get();
    Clock::time_point t0 = Clock::now();
    if (!engine.Boot(options, error)) {
        std::fprintf(stderr, "boot: %s\n", error.c_str());
        return 1;
    }
    Clock::time_point t1 = Clock::now();
    if (!engine.Launch(error, "Bench")) {
        std::fprintf(stderr, "launch: %s\n", error.c_str());
        return 1;
    }
    Clock::time_point t2 = Clock::now();
    engine.Frame();
    Clock::time_point t3 = Clock::now();
    engine.Frame();
    Clock::time_point t4 = Clock::now();

    // Printing waits until all five time marks are taken, so that output is not counted in any
    // step.
    std::printf("screen: %zu objects, 40 SVG sprites tiling 1080x1920, 4 texts; %zu textures cached after a frame\n",
                engine::World::Get().LiveObjectCount(), engine.Render().CachedTextureCount());
    std::printf("%-44s %8.2f ms\n", "boot (SDL, renderer, settings)", Ms(t1 - t0));
    std::printf("%-44s %8.2f ms\n", "launch (parse and build the screen)", Ms(t2 - t1));
    std::printf("%-44s %8.2f ms\n", "first frame (rasterises every sprite)", Ms(t3 - t2));
    // The marks are shared between neighbouring steps, so this equals the sum of the three rows
    // above.
    std::printf("%-44s %8.2f ms\n", "boot + launch + first frame", Ms(t3 - t0));
    std::printf("%-44s %8.2f ms\n", "second frame (cached)", Ms(t4 - t3));

    for (int i = 0; i < kWarmup; ++i) engine.Frame();
    std::vector<double> frames;
    // Room is reserved up front so the vector does not reallocate while the loop is being timed.
    frames.reserve(kFrames);
    Clock::time_point loopStart = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        Clock::time_point a = Clock::now();
        engine.Frame();
        frames.push_back(Ms(Clock::now() - a));
    }
    // Covers the whole loop, including the clock reads and storing the samples, so the mean
    // derived from it is slightly more than that of the single frames. A total of 1500 ms would
    // give 200 fps and 5 ms per frame.
    double total = Ms(Clock::now() - loopStart);
    // Percentiles are read by position: p50 is index 150 and p95 is 300 * 95 / 100 = 285, with 14
    // samples after it.
    std::sort(frames.begin(), frames.end());
    std::printf("%-44s %8.1f fps   (%.3f ms/frame mean, p50 %.3f, p95 %.3f, max %.3f; %d frames)\n",
                "headless loop, every frame drawn", kFrames * 1000.0 / total, total / kFrames, frames[kFrames / 2],
                frames[kFrames * 95 / 100], frames.back(), kFrames);
    // The same still screen as the game runs it: drawn once, then only recorded and compared.
    engine.SetDrawEveryFrame(false);
    // One untimed frame lets the change of mode take effect before the count of drawn frames is
    // noted.
    engine.Frame();
    frames.clear();
    // The counter runs on from the earlier loops, so the row reports the difference from this
    // value.
    long drawnBefore = engine.FramesDrawn();
    loopStart = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        Clock::time_point a = Clock::now();
        engine.Frame();
        frames.push_back(Ms(Clock::now() - a));
    }
    total = Ms(Clock::now() - loopStart);
    std::sort(frames.begin(), frames.end());
    std::printf("%-44s %8.1f fps   (%.3f ms/frame mean, p50 %.3f, p95 %.3f, max %.3f; %ld drawn)\n",
                "headless loop, still screen (draws on change)", kFrames * 1000.0 / total, total / kFrames,
                frames[kFrames / 2], frames[kFrames * 95 / 100], frames.back(), engine.FramesDrawn() - drawnBefore);
    // The engine in this process is shut down before the child processes are timed.
    engine.Quit();
    engine.Shutdown();

    // ---- a fresh process: start to first drawn frame, through the play-script runner
    std::string binary = argc > 1 ? argv[1] : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/game").string();
    // Without a game program these rows are skipped, and the bench still cleans up and returns 0.
    if (!fs::exists(binary)) {
        std::printf("%-44s skipped (no game program at %s)\n", "game --headless --script", binary.c_str());
    } else {
        fs::path benchScript = root / "bench.play", gameScript = root / "game.play";
        // The name picks the bench screen; the other script gives none, so the game opens its own
        // first screen.
        Write(benchScript, "launch Bench\n");
        Write(gameScript, "launch\n");
        // Only this row passes the data root, since the bench screen exists only there. Each row
        // has its own data directory, but the runs within a row share it.
        ReportSpawns("game --headless, bench screen, 1 frame", binary,
                     {"--headless", "--draw-always", "--data-root", root.string(), "--data-dir", (root / "dd1").string(),
                      "--script", benchScript.string()});
        ReportSpawns("game --headless, its first screen, 1 frame", binary,
                     {"--headless", "--draw-always", "--data-dir", (root / "dd2").string(), "--script", gameScript.string()});
        // A baseline: subtracting it from the rows above gives a rough cost of booting, launching
        // and drawing.
        ReportSpawns("game --help (process start and exit only)", binary, {"--help"});
    }
    std::error_code ec;
    // The error code overload does not throw on a failed removal, so leftover files do not spoil a
    // finished run.
    fs::remove_all(root, ec);
    return 0;
}
