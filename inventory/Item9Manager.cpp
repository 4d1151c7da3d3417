#include "inventory/Item9Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "shell/AudioManager.h"
#include "state/Global.h"

namespace {
void Click() { AudioManager::instance->PlaySE(Sfx::Click); }
}  // namespace

void Item9Manager::OnStart() {
    if (Global::instance->beer_ok) beer.Destroy();
    else beer.Show();
    dish1.Show();
    dish2.Hide();
    item = Item::Find();
}

void Item9Manager::Onclick_beer() {
    Click();
    beer.Destroy();
    Global::instance->beer_ok = true;
    Global::instance->OnSave();
}

void Item9Manager::Onclick_dish1() {
    if (!Global::instance->beer_ok) return;
    Click();
    dish1.Hide();
    dish2.Show();
}

void Item9Manager::OnGetItem10() {
    ViewActions::TakeOut(*item, *this, 10, 9);
}

namespace {
const bool registered = engine::Script<Item9Manager>("Item9Manager")
                            .Field("beer", &Item9Manager::beer)
                            .Field("dish1", &Item9Manager::dish1)
                            .Field("dish2", &Item9Manager::dish2)
                            .Handler("Onclick_beer", &Item9Manager::Onclick_beer)
                            .Handler("Onclick_dish1", &Item9Manager::Onclick_dish1)
                            .Handler("OnGetItem10", &Item9Manager::OnGetItem10)
                            .Register();
}
