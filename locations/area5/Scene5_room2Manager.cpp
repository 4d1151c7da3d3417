/*
 * Runs two lidded hiding places, a sofa cushion and a table box, each inside its own panel.
 * OnStart puts both back to shut and removes the items already found. The click handlers pass a
 * lid's objects and its flag to shared helpers, and closing a panel also shuts the lid in it. The
 * cushion opens freely, while the box depends on the brass key.
 */
#include "locations/area5/Scene5_room2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Scene5_room2Manager::OnStart() {
    up_sofa.Hide();
    cushion1.Show();
    cushion2.Hide();
    // True means shut. The flag must agree with cushion1 shown and cushion2 hidden, because the
    // helpers below are given all three together.
    cushion_down = true;
    up_table.Hide();
    open_box.Hide();
    box_close = true;
    // A found item is destroyed rather than hidden, so reopening the cushion cannot offer it a
    // second time.
    DestroyIf(item27, Found(Items::Remote));
    DestroyIf(item32, Found(Items::BlueGem));
}

// The flag already has the shut-is-true sense the helper takes, so it goes in directly, without
// the inversion room 1 needs for lid_open.
void Scene5_room2Manager::Close_upsofa() { ClosePanelClosingLid(up_sofa, cushion1, cushion2, cushion_down); }
void Scene5_room2Manager::Onclick_cushion1() { OpenLid(cushion1, cushion2, &cushion_down); }
void Scene5_room2Manager::Onclick_cushion2() { CloseLid(cushion1, cushion2, &cushion_down); }

// The closed box is drawn in the panel itself: only the open box is an object.
void Scene5_room2Manager::Close_uptable() { ClosePanelClosingLid(up_table, {}, open_box, box_close); }
// The empty object stands in for the closed lid, which has no object of its own to hide.
void Scene5_room2Manager::Onclick_closebox() { OpenItemGatedLid(Items::BrassKey, {}, open_box, &box_close); }
void Scene5_room2Manager::Onclick_openbox() { CloseLid({}, open_box, &box_close); }

namespace {
const bool registered = engine::Script<Scene5_room2Manager>()
                            .Field("up_sofa", &Scene5_room2Manager::up_sofa)
                            .Field("cushion1", &Scene5_room2Manager::cushion1)
                            .Field("cushion2", &Scene5_room2Manager::cushion2)
                            .Field("cushion_down", &Scene5_room2Manager::cushion_down)
                            .Field("item27", &Scene5_room2Manager::item27)
                            .Field("up_table", &Scene5_room2Manager::up_table)
                            .Field("open_box", &Scene5_room2Manager::open_box)
                            .Field("item32", &Scene5_room2Manager::item32)
                            .Field("box_close", &Scene5_room2Manager::box_close)
                            .Handler("Close_upsofa", &Scene5_room2Manager::Close_upsofa)
                            .Handler("Onclick_cushion1", &Scene5_room2Manager::Onclick_cushion1)
                            .Handler("Onclick_cushion2", &Scene5_room2Manager::Onclick_cushion2)
                            .Handler("Close_uptable", &Scene5_room2Manager::Close_uptable)
                            .Handler("Onclick_closebox", &Scene5_room2Manager::Onclick_closebox)
                            .Handler("Onclick_openbox", &Scene5_room2Manager::Onclick_openbox)
                            .Register();
}
