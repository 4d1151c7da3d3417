/*
 * Opens a lift door when the golden card is the selected item; no flag records this, so OnStart
 * shows the closed door again.
 */
#include "locations/area5/Scene5_EVupManager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "audio/AudioManager.h"

void Scene5_EVupManager::OnStart() {
    up_EV.Hide();
    closedoor.Show();
}

void Scene5_EVupManager::UseItem22() {
    if (!Selected(Items::GoldenCard)) {
        MissedItem();
        return;
    }
    // The card is only shown to the reader: kept, and still selected.
    AudioManager::instance->PlaySE(Sfx::Elevator);
    // Hidden and not destroyed, because OnStart has to show this same object again.
    closedoor.Hide();
}

namespace {
const bool registered = engine::Script<Scene5_EVupManager>()
                            .Field("up_EV", &Scene5_EVupManager::up_EV)
                            .Field("closedoor", &Scene5_EVupManager::closedoor)
                            .Handler("UseItem22", &Scene5_EVupManager::UseItem22)
                            .Register();
}
