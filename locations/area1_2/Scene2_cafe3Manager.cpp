/*
 * Runs a freezer that opens with the snowflake key and holds three finds in two objects. Emptied
 * decides, both in OnStart and in Close_freezer, whether the door stands open. freezer_close
 * follows the two door objects and is handed to the lid helpers with them.
 */
#include "locations/area1_2/Scene2_cafe3Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

// All three finds are needed: with the strawberries and the magnet but no star medal, closing the
// panel still shuts the door.
bool Scene2_cafe3Manager::Emptied() {
    return Found(Items::FrozenStrawberries) && Found(Items::Magnet) && Found(Items::StarMedal);
}

void Scene2_cafe3Manager::OnStart() {
    freezer.Hide();
    // Emptied, it stands open, as the room shows it.
    ShowIf(closedoor, !Emptied());
    ShowIf(opendoor, Emptied());
    // Set from the same test as the door objects, so the first tap starts from the right state.
    freezer_close = !Emptied();
    DestroyIf(item4, Found(Items::FrozenStrawberries));
    // One object stands for two finds, so it goes only when both have been made.
    DestroyIf(item11_18, Found(Items::Magnet) && Found(Items::StarMedal));
}

void Scene2_cafe3Manager::Close_freezer() {
    // The last thing taken, it is left open: the room shows it so from now on.
    if (Emptied()) ClosePanel(freezer);
    else ClosePanelClosingLid(freezer, closedoor, opendoor, freezer_close);
}
// Opening asks for the key; closing, below, asks for nothing.
void Scene2_cafe3Manager::Onclick_closedoor() { OpenItemGatedLid(Items::SnowflakeKey, closedoor, opendoor, &freezer_close); }
void Scene2_cafe3Manager::Onclick_opendoor() { CloseLid(closedoor, opendoor, &freezer_close); }

void Scene2_cafe3Manager::OnGetItem11_18() {
    // Both are taken in one tap; with only one of them found, OnStart would show the shared object
    // again.
    GetItem(Items::Magnet);
    GetItem(Items::StarMedal);
    item11_18.Destroy();
}

namespace {
const bool registered = engine::Script<Scene2_cafe3Manager>()
                            .Field("freezer", &Scene2_cafe3Manager::freezer)
                            .Field("closedoor", &Scene2_cafe3Manager::closedoor)
                            .Field("opendoor", &Scene2_cafe3Manager::opendoor)
                            .Field("item4", &Scene2_cafe3Manager::item4)
                            .Field("item11_18", &Scene2_cafe3Manager::item11_18)
                            .Field("freezer_close", &Scene2_cafe3Manager::freezer_close)
                            .Handler("Close_freezer", &Scene2_cafe3Manager::Close_freezer)
                            .Handler("Onclick_closedoor", &Scene2_cafe3Manager::Onclick_closedoor)
                            .Handler("Onclick_opendoor", &Scene2_cafe3Manager::Onclick_opendoor)
                            .Handler("OnGetItem11_18", &Scene2_cafe3Manager::OnGetItem11_18)
                            .Register();
}
