#include "app/DataChecker.h"
#include "app/TextSizeCheck.h"
#include "app/WiringCheck.h"

#include <cstdlib>

#include <cstdio>
#include <set>

#include "platform/Engine.h"
#include "platform/Resources.h"

namespace app {

int CheckData(const std::string& dataRoot) {
    if (!dataRoot.empty()) engine::Resources::SetDataRoot(dataRoot);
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
        std::set<std::string> seen;
        for (const auto& use : engine::Resources::SpriteUses()) {
            if (!seen.insert(use.sprite).second) continue;
            if (!engine::Resources::FileExists(use.sprite)) continue;  // already reported
            std::string err;
            if (!renderer.LoadSprite(use.sprite, 64, 64, err)) problems.push_back(use.file + ": object '" + use.object + "': " + err);
        }
        renderer.Shutdown();
    } else {
        problems.push_back("cannot start the renderer to read sprites: " + error);
    }
    for (const auto& n : engine::Resources::CheckNotes()) std::printf("note: %s\n", n.c_str());
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("data check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace app
