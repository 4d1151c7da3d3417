#include "app/WiringCheck.h"

#include <algorithm>
#include <set>

#include "platform/Registry.h"
#include "platform/Resources.h"
#include "shell/Screens.h"

namespace app {
namespace {

bool IsScreen(const std::string& file) { return file.rfind("screens/", 0) == 0; }

// A reference left out of a template is a script that silently does nothing later (a panel
// that never opens); only fields registered as optional may be left out.
void CheckUnsetReferences(const std::string& file, const engine::Resources::FileFacts& facts,
                          std::vector<std::string>& problems) {
    for (const auto& use : facts.scripts) {
        if (!use.cls) continue;
        for (const auto& field : use.cls->fields) {
            if (field.optional) continue;
            if (field.kind != engine::FieldKind::Object && field.kind != engine::FieldKind::ObjectList) continue;
            if (std::find(use.fieldsSet.begin(), use.fieldsSet.end(), field.name) != use.fieldsSet.end()) continue;
            problems.push_back(file + ": object '" + use.object + "': " + use.cls->name + "." + field.name + " is not set");
        }
    }
}

std::set<std::string> ClassesIn(const engine::Resources::FileFacts& facts) {
    std::set<std::string> names;
    for (const auto& use : facts.scripts)
        if (use.cls) names.insert(use.cls->name);
    return names;
}

// A button finds its script on its own object or above it, or anywhere on the screen; the
// templates (locations and item views) are shown on the game screen.
void CheckCallTargets(const std::string& file, const engine::Resources::FileFacts& facts,
                      const std::set<std::string>& onGameScreen, std::vector<std::string>& problems) {
    std::set<std::string> reachable = ClassesIn(facts);
    const bool screen = IsScreen(file);
    if (!screen) reachable.insert(onGameScreen.begin(), onGameScreen.end());
    for (const auto& call : facts.calls) {
        if (!call.cls || reachable.count(call.cls->name)) continue;
        problems.push_back(file + ": object '" + call.object + "': binding \"" + call.text + "\": no " + call.cls->name +
                           (screen ? " on this screen" : " in this template or on the game screen"));
    }
}

}  // namespace

void CheckWiring(std::vector<std::string>& problems) {
    for (const auto& conflict : engine::Registry::Get().Conflicts()) problems.push_back(conflict);
    const std::string gameScreen = std::string("screens/") + Screens::Game + ".yaml";
    const std::set<std::string> onGameScreen = ClassesIn(engine::Resources::Facts(gameScreen, true));
    for (const auto& file : engine::Resources::Files()) {
        const auto facts = engine::Resources::Facts(file, IsScreen(file));
        CheckUnsetReferences(file, facts, problems);
        CheckCallTargets(file, facts, onGameScreen, problems);
    }
}

}  // namespace app
