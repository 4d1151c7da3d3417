/*
 * Swaps a closed door for an open one when the golden card is used, then leads on to the end
 * screen. The card's used status decides which door OnStart shows, so no separate flag is needed
 * for it.
 */
#include "locations/area1_2/Scene2_iceendManager.h"

#include "hints/AdmobManager.h"
#include "state/Items.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

namespace {
// The banner goes for the rest of the run once the last ending is reached.
void RemoveBanner() {
    // With no AdmobManager the ending still goes ahead; there is just no banner to destroy.
    if (AdmobManager::instance) AdmobManager::instance->DestroyBanner();
}
}  // namespace

void Scene2_iceendManager::OnStart() {
    up_card.Hide();
    end.Hide();
    if (Used(Items::GoldenCard)) {
        closedoor.Destroy();
        opendoor.Show();
    } else {
        closedoor.Show();
        opendoor.Hide();
    }
}

void Scene2_iceendManager::Useitem22() {
    UseSelected(Items::GoldenCard, [this] {
        closedoor.Destroy();
        opendoor.Show();
        up_card.Hide();
    });
}

void Scene2_iceendManager::EndsceneButton() {
    // The flag is set before OnSave so that the save is made with it, and both come before the
    // change of screen.
    G().from_end2 = true;
    G().OnSave();
    RemoveBanner();
    engine::World::Get().LoadScreen(Screens::End);
}

namespace {
const bool registered = engine::Script<Scene2_iceendManager>()
                            .Field("closedoor", &Scene2_iceendManager::closedoor)
                            .Field("opendoor", &Scene2_iceendManager::opendoor)
                            .Field("up_card", &Scene2_iceendManager::up_card)
                            .Field("end", &Scene2_iceendManager::end)
                            .Handler("Useitem22", &Scene2_iceendManager::Useitem22)
                            .Handler("EndsceneButton", &Scene2_iceendManager::EndsceneButton)
                            .Register();
}
