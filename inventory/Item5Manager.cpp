#include "inventory/Item5Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "shell/AudioManager.h"
#include "state/Global.h"

namespace {
void Click() { AudioManager::instance->PlaySE(Sfx::Click); }
}  // namespace

void Item5Manager::OnStart() {
    if (Global::instance->eat_ice) {
        image1.Destroy();
        image2.Show();
    } else {
        image1.Show();
        image2.Hide();
    }
    image3.Hide();
    item = Item::Find();
}

void Item5Manager::Onclick_image1() {
    Click();
    image1.Destroy();
    image2.Show();
    image3.Hide();
    Global::instance->eat_ice = true;
    Global::instance->OnSave();
}

void Item5Manager::Onclick_image2() {
    Click();
    image2.Hide();
    image3.Show();
}

void Item5Manager::OnGetItem6() {
    ViewActions::TakeOut(*item, *this, 6, 5);
}

namespace {
const bool registered = engine::Script<Item5Manager>("Item5Manager")
                            .Field("image1", &Item5Manager::image1)
                            .Field("image2", &Item5Manager::image2)
                            .Field("image3", &Item5Manager::image3)
                            .Handler("Onclick_image1", &Item5Manager::Onclick_image1)
                            .Handler("Onclick_image2", &Item5Manager::Onclick_image2)
                            .Handler("OnGetItem6", &Item5Manager::OnGetItem6)
                            .Register();
}
