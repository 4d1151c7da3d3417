/*
 * Runs a glass case that passes through three pictures: whole, broken, and emptied. No separate
 * flag records the stage; OnStart works it out from whether the hammer and the cutters have been
 * used. UseItem29 makes the first step and OnGetItem30 the second, which is why the second checks
 * the hammer first.
 */
#include "locations/area5/Scene5_room3Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Scene5_room3Manager::OnStart() {
    up_wall.Hide();
    // The cutters are used up only by taking the screwdriver, so their status tells it.
    bool broken = Used(Items::Hammer), taken = broken && Used(Items::WireCutters);
    // Hammer unused shows item30_1 alone, hammer used shows item30_2, and hammer and cutters both
    // used show item30_3.
    DestroyIfElseShow(item30_1, broken);
    // Hidden, not destroyed, because UseItem29 still has to show it.
    if (!broken) item30_2.Hide();
    else DestroyIfElseShow(item30_2, taken);
    ShowIf(item30_3, taken);
}

void Scene5_room3Manager::UseItem29() {
    UseSelected(Items::Hammer, [this] {
        item30_1.Destroy();
        item30_2.Show();
    });
}

void Scene5_room3Manager::OnGetItem30() {
    // With the glass whole, the click does nothing, not even the missed-item response.
    if (!Used(Items::Hammer)) return;
    if (!Selected(Items::WireCutters)) {
        MissedItem();
        return;
    }
    GetItem(Items::Screwdriver);
    item30_2.Destroy();
    item30_3.Show();
    // Spending the cutters records the final stage: OnStart reads their used status as the
    // screwdriver being gone.
    SpendItem(Items::WireCutters);
}

namespace {
const bool registered = engine::Script<Scene5_room3Manager>()
                            .Field("up_wall", &Scene5_room3Manager::up_wall)
                            .Field("item30_1", &Scene5_room3Manager::item30_1)
                            .Field("item30_2", &Scene5_room3Manager::item30_2)
                            .Field("item30_3", &Scene5_room3Manager::item30_3)
                            .Handler("UseItem29", &Scene5_room3Manager::UseItem29)
                            .Handler("OnGetItem30", &Scene5_room3Manager::OnGetItem30)
                            .Register();
}
