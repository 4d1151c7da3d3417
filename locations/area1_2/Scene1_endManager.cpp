/*
 * Saves quovacom_go on entry; EndButton then saves from_end1 before it loads the end screen, so
 * the flag is stored before the scene is left.
 */
#include "locations/area1_2/Scene1_endManager.h"

#include "platform/Registry.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

void Scene1_endManager::OnStart() {
    G().quovacom_go = true;
    G().OnSave();
}

void Scene1_endManager::EndButton() {
    G().from_end1 = true;
    G().OnSave();
    engine::World::Get().LoadScreen(Screens::End);
}

namespace {
const bool registered =
    engine::Script<Scene1_endManager>().Handler("EndButton", &Scene1_endManager::EndButton).Register();
}
