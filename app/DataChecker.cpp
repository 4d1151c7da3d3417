/*
 * Runs the whole data check in one pass and turns it into an exit code. The resource, wiring and
 * text checks append to one shared list of problems, and a headless renderer adds a line for each
 * picture it cannot load. A failed check does not stop the run, so the list is printed complete at
 * the end. Notes are printed apart from it and leave the exit code alone.
 */
#include "app/DataChecker.h"
#include "app/TextSizeCheck.h"
#include "app/WiringCheck.h"

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/SvgRaster.h"

namespace app {

int CheckData(const std::string& dataRoot) {
    if (!dataRoot.empty()) engine::Resources::SetDataRoot(dataRoot);
    // The last argument 0 keeps a value already set in the environment. This has to come before
    // the renderer starts, as SDL reads the variable when its video part is initialised.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<std::string> problems = engine::Resources::CheckAll();
    CheckWiring(problems);
    CheckTextSizes(problems);
    // Sprites are read once each, so a broken picture is found here rather than on screen.
    engine::EngineOptions options;
    options.headless = true;
    options.dataRoot = dataRoot;
    options.dataDir = "";
    std::string error;
    engine::Renderer renderer;
    if (renderer.Init(true, 0, 0, false, error)) {
        // Each picture at the largest size it is shown at: what a frame would pay for it.
        std::map<std::string, engine::Resources::SpriteUse> largest;
        for (const auto& use : engine::Resources::SpriteUses()) {
            auto [it, added] = largest.emplace(use.sprite, use);
            // Larger means more pixels, and a tie keeps the first use: 200x50 does not replace
            // 100x100, since both are 10000. The kept use also supplies the file and object named
            // in an error.
            if (!added && long(use.w) * use.h > long(it->second.w) * it->second.h) it->second = use;
        }
        double slowest = 0;
        std::string slowestName;
        for (const auto& [sprite, use] : largest) {
            if (!engine::Resources::FileExists(sprite)) continue;  // already reported
            std::string err;
            const auto start = std::chrono::steady_clock::now();
            // A size not known from the data (filling its parent) is taken as the whole canvas.
            const int w = use.w > 0 ? use.w : engine::kCanvasWidth, h = use.h > 0 ? use.h : engine::kCanvasHeight;
            bool loaded = renderer.LoadSprite(sprite, w, h, err);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!loaded) problems.push_back(use.file + ": object '" + use.object + "': " + err);
            else if (ms > slowest) {
                slowest = ms;
                slowestName = sprite + " at " + std::to_string(w) + "x" + std::to_string(h);
            }
        }
        // Set before the text check, which is handed this same renderer.
        renderer.SetFontPath(engine::Engine::FontPath());
        CheckTextFit(renderer, problems);
        if (!slowestName.empty())
            std::printf("note: the slowest picture took %.1f ms (%s); pictures over %.0f million pixel steps are refused\n",
                        slowest, slowestName.c_str(), engine::SvgRaster::kMaxCost / 1e6);
        renderer.Shutdown();
    } else {
        // Without a renderer the sprite and text fit checks are skipped, so this counts as a
        // problem itself and the exit code is 1.
        problems.push_back("cannot start the renderer to read sprites: " + error);
    }
    for (const auto& n : engine::Resources::CheckNotes()) std::printf("note: %s\n", n.c_str());
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("data check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace app
