/*
 * Runs a view in two steps, where the beer has to go before the cover can open. The first step is
 * saved in beer_ok, while the cover starts closed whenever OnStart runs.
 */
#include "inventory/Item9Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item9Manager::OnStart() {
    DestroyIfElseShow(beer, G().beer_ok);
    dish1.Show();
    dish2.Hide();
}

void Item9Manager::Onclick_beer() {
    PictureUsed();
    Click();
    beer.Destroy();
    // This flag both keeps the beer away in OnStart and lets Onclick_dish1 open the cover.
    G().beer_ok = true;
    G().OnSave();
}

void Item9Manager::Onclick_dish1() {
    // The mug stands on the cover.
    if (!G().beer_ok) {
        Ignored();
        return;
    }
    PictureUsed();
    OpenLid(dish1, dish2);
}

namespace {
const bool registered = engine::Script<Item9Manager>()
                            .Field("beer", &Item9Manager::beer)
                            .Field("dish1", &Item9Manager::dish1)
                            .Field("dish2", &Item9Manager::dish2)
                            .Handler("Onclick_beer", &Item9Manager::Onclick_beer)
                            .Handler("Onclick_dish1", &Item9Manager::Onclick_dish1)
                            .Register();
}
