/*
 * Takes the toll one selected coin a tap and removes the closed bridge with the last one. OnStart
 * reaches the same result through TollPaid, which asks that every coin's status be used.
 */
#include "locations/area4/Scene4Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
// The bridge's state is nothing but the statuses of the toll's coins.
bool TollPaid() {
    for (int n : Items::TollCoins)
        if (Global::instance->status[n] != "used") return false;
    return true;
}
}  // namespace

void Scene4Manager::OnStart() {
    up_toll.Hide();
    toll_com.Hide();
    DestroyIfElseShow(closebridge, TollPaid());
}

void Scene4Manager::UseItem() {
    // Coins are taken only once all three are at hand, whatever is selected.
    for (int n : Items::TollCoins)
        if (!Found(n)) {
            ShowComment(toll_com);
            return;
        }
    int paid = -1;
    for (int n : Items::TollCoins)
        if (Selected(n)) paid = n;
    if (paid < 0) {
        MissedItem();
        return;
    }
    Click();
    // The coin in hand is left out of the test because SpendItem comes only afterwards. With two
    // coins used and the third selected, last stays true; with one used, the other still unpaid
    // makes it false.
    bool last = true;
    for (int n : Items::TollCoins)
        if (n != paid && !Used(n)) last = false;
    if (last) {
        Success();
        closebridge.Destroy();
        up_toll.Hide();
    }
    SpendItem(paid);
}

namespace {
const bool registered = engine::Script<Scene4Manager>()
                            .Field("closebridge", &Scene4Manager::closebridge)
                            .Field("up_toll", &Scene4Manager::up_toll)
                            .Field("toll_com", &Scene4Manager::toll_com)
                            .Handler("UseItem", &Scene4Manager::UseItem)
                            .Register();
}
