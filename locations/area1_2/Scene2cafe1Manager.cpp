/*
 * Runs a box with a lid and a rabbit that gives up its medal for a carrot. The carrot is drawn by
 * two objects of which one shows at a time: UseItem0 and OnGetItem2 swap them, and OnStart picks
 * the right one from the item statuses.
 */
#include "locations/area1_2/Scene2cafe1Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "script/ItemBar.h"
#include "state/Global.h"

void Scene2cafe1Manager::OnStart() {
    up_box.Hide();
    closelid.Show();
    openlid.Hide();
    // Item 0 used here, not put down in the park, and the medal not yet taken.
    bool carrotInBowl = !Found(Items::HeartMedal) && Used(Items::Carrot) && !G().put_item0;
    // Both calls use one test, so the two can't show together. Once the medal is found the test is
    // false and carrot0 shows, just as OnGetItem2 leaves it.
    ShowIf(carrot1, carrotInBowl);
    ShowIf(carrot0, !carrotInBowl);
    DestroyIf(item1, Found(Items::OrderSlip));
}

// Both lid helpers take the closed object first, whichever way the lid moves.
void Scene2cafe1Manager::Onclick_closelid() { OpenLid(closelid, openlid); }
void Scene2cafe1Manager::Onclick_openlid() { CloseLid(closelid, openlid); }

void Scene2cafe1Manager::UseItem0() {
    UseSelected(Items::Carrot, [this] {
        carrot0.Hide();
        carrot1.Show();
    });
}

void Scene2cafe1Manager::Onclick_rabbit() {
    // The carrot is a selection too, so it must be tested before the general case of 0 or more.
    if (Selected(Items::Carrot)) Say(rabbit_wants);
    else if (Bar() && Bar()->Selection() >= 0) MissedItem();
    else Say(rabbit_sniffs);
}

void Scene2cafe1Manager::OnGetItem2() {
    // The medal can't be taken until the order slip has been found; an earlier tap does nothing.
    if (!Found(Items::OrderSlip)) return;
    GetItem(Items::HeartMedal);
    carrot0.Show();
    carrot1.Hide();
}

namespace {
const bool registered = engine::Script<Scene2cafe1Manager>()
                            .Field("up_box", &Scene2cafe1Manager::up_box)
                            .Field("closelid", &Scene2cafe1Manager::closelid)
                            .Field("openlid", &Scene2cafe1Manager::openlid)
                            .Field("carrot0", &Scene2cafe1Manager::carrot0)
                            .Field("carrot1", &Scene2cafe1Manager::carrot1)
                            .Field("item1", &Scene2cafe1Manager::item1)
                            .Field("rabbit_wants", &Scene2cafe1Manager::rabbit_wants)
                            .Field("rabbit_sniffs", &Scene2cafe1Manager::rabbit_sniffs)
                            .Handler("Onclick_rabbit", &Scene2cafe1Manager::Onclick_rabbit)
                            .Handler("Onclick_closelid", &Scene2cafe1Manager::Onclick_closelid)
                            .Handler("Onclick_openlid", &Scene2cafe1Manager::Onclick_openlid)
                            .Handler("UseItem0", &Scene2cafe1Manager::UseItem0)
                            .Handler("OnGetItem2", &Scene2cafe1Manager::OnGetItem2)
                            .Register();
}
