/*
 * Starts with housedoor and up_al hidden and lets Up_alButton bring up up_al; nothing is stored,
 * so OnStart hides both again.
 */
#include "locations/area4/Scene4_houseManager.h"

#include "platform/Registry.h"

void Scene4_houseManager::OnStart() {
    housedoor.Hide();
    up_al.Hide();
}

void Scene4_houseManager::Up_alButton() {
    Click();
    up_al.Show();
}

namespace {
const bool registered = engine::Script<Scene4_houseManager>()
                            .Field("housedoor", &Scene4_houseManager::housedoor)
                            .Field("up_al", &Scene4_houseManager::up_al)
                            .Handler("Up_alButton", &Scene4_houseManager::Up_alButton)
                            .Register();
}
