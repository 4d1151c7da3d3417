#include "locations/area1_2/Scene2_iceManager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Scene2_iceManager::OnStart() {
    DestroyIfElseShow(ji, Found(5));
    ji_com.Hide();
    RestoreRevealedPickup(5, item5, Used(4));
}

void Scene2_iceManager::Onclick_ji() {
    if (Used(4)) return;
    if (UseSelected(4, [this] { item5.Show(); })) return;
    ShowComment(ji_com);
}

void Scene2_iceManager::Onclick_jicom() { ji_com.Hide(); }
void Scene2_iceManager::OnGetItem5() { Pickup(5, item5); }

namespace {
const bool registered = engine::Script<Scene2_iceManager>("Scene2_iceManager")
                            .Field("ji", &Scene2_iceManager::ji)
                            .Field("ji_com", &Scene2_iceManager::ji_com)
                            .Field("item5", &Scene2_iceManager::item5)
                            .Handler("Onclick_ji", &Scene2_iceManager::Onclick_ji)
                            .Handler("Onclick_jicom", &Scene2_iceManager::Onclick_jicom)
                            .Handler("OnGetItem5", &Scene2_iceManager::OnGetItem5)
                            .Register();
}
