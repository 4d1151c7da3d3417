#include "locations/area4/Scene4_houseManager.h"

#include "platform/Registry.h"

void Scene4_houseManager::OnStart() {
    housedoor.Hide();
    up_al.Hide();
}

void Scene4_houseManager::DoorButton() { OpenPanel(housedoor); }
void Scene4_houseManager::Close_housedoor() { ClosePanel(housedoor); }

void Scene4_houseManager::Up_alButton() {
    Click();
    up_al.Show();
}

void Scene4_houseManager::Close_upal() { ClosePanel(up_al); }

namespace {
const bool registered = engine::Script<Scene4_houseManager>()
                            .Field("housedoor", &Scene4_houseManager::housedoor)
                            .Field("up_al", &Scene4_houseManager::up_al)
                            .Handler("DoorButton", &Scene4_houseManager::DoorButton)
                            .Handler("Close_housedoor", &Scene4_houseManager::Close_housedoor)
                            .Handler("Up_alButton", &Scene4_houseManager::Up_alButton)
                            .Handler("Close_upal", &Scene4_houseManager::Close_upal)
                            .Register();
}
