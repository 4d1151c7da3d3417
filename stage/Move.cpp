#include "stage/Move.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "stage/TravelMap.h"
#include "state/Global.h"

void Move::OnCreate() { stage = engine::World::Get().Find("stage"); }

Move* Move::Find() { return engine::World::Get().Find("Move").GetComponent<Move>(); }

void Move::OnMove(const std::string& sceneName) { OnMove(sceneName, {}); }

void Move::OnMove(const std::string& sceneName, const std::function<void(engine::Obj)>& arriving) {
    std::string path = "GameScenes/" + sceneName;
    // Locations lie directly under GameScenes/; a saved name with a path in it names none.
    bool plain = !sceneName.empty() && sceneName.find_first_of("/\\") == std::string::npos;
    if (!plain || !engine::Resources::TemplateExists(path)) {
        // The name may be a stored value of any length: quoted cut.
        const bool shortName = sceneName.size() <= 80;
        engine::Log::Error("no place " + engine::Log::Quote(sceneName) +
                           (shortName ? " (GameScenes/" + sceneName + ".yaml)" : std::string(" under GameScenes/")));
        return;
    }
    std::string error;
    // Built before the old location goes; both exist until the end of the frame.
    engine::Obj next = engine::Resources::Instantiate(path, stage, &error);
    if (!next.Valid()) {
        engine::Log::Error("place " + engine::Log::Quote(sceneName) + " cannot be built: " + error);
        return;
    }
    now.Destroy();
    now = next;
    if (arriving) arriving(next);
    // The places one move away are made ready while the player looks at this one.
    std::vector<std::string> ahead;
    for (const std::string& place : Neighbours(sceneName)) ahead.push_back("GameScenes/" + place);
    engine::Engine::Get().PrefetchPlaces(path, std::move(ahead), stage);
    if (sceneName != "ending") Global::instance->presentScene = sceneName;
    Global::instance->OnSave();
}

namespace {
const bool registered = engine::Script<Move>().Handler("OnMove", &Move::OnMove).Register();
}
