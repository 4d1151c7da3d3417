/*
 * Sets up the scene once in OnStart and registers no handlers: it hides two objects, changes the
 * music and works out from saved flags whether the door is open.
 */
#include "locations/area1_2/Scene1Manager.h"

#include "platform/Registry.h"
#include "audio/AudioManager.h"
#include "state/Global.h"

void Scene1Manager::OnStart() {
    house.Hide();
    housedoor.Hide();
    AudioManager::instance->StopBGM();
    AudioManager::instance->PlayBGM(Music::House);
    // With quovacom_ok set, one ending seen leaves the door open, and the second shuts it.
    bool open = G().quovacom_ok && !(G().from_end1 && G().from_end2);
    ShowIf(opendoor, open);
    ShowIf(opendoor_s, open);
}

namespace {
const bool registered = engine::Script<Scene1Manager>()
                            .Field("house", &Scene1Manager::house)
                            .Field("housedoor", &Scene1Manager::housedoor)
                            .Field("opendoor", &Scene1Manager::opendoor)
                            .Field("opendoor_s", &Scene1Manager::opendoor_s)
                            .Register();
}
