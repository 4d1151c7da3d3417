/*
 * Trades the frozen strawberries for item5, with their used status as the one record of the trade:
 * OnStart rebuilds the scene from it, and Onclick_ji answers by it.
 */
#include "locations/area1_2/Scene2_iceManager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Scene2_iceManager::OnStart() {
    ji.Show();
    ji_com.Hide();
    RestoreRevealedPickup(Items::StrawberryCone, item5, Used(Items::FrozenStrawberries));
}

void Scene2_iceManager::Onclick_ji() {
    // Tested first, so a tap after the trade gets the thanks and never falls through to the
    // request below.
    if (Used(Items::FrozenStrawberries)) {
        Say(ji_thanks);
        return;
    }
    if (UseSelected(Items::FrozenStrawberries, [this] { item5.Show(); })) return;
    ShowComment(ji_com);
}

namespace {
const bool registered = engine::Script<Scene2_iceManager>()
                            .Field("ji", &Scene2_iceManager::ji)
                            .Field("ji_com", &Scene2_iceManager::ji_com)
                            .Field("ji_thanks", &Scene2_iceManager::ji_thanks)
                            .Field("item5", &Scene2_iceManager::item5)
                            .Handler("Onclick_ji", &Scene2_iceManager::Onclick_ji)
                            .Register();
}
