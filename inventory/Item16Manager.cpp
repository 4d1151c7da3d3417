#include "inventory/Item16Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "shell/AudioManager.h"
#include "state/Global.h"

namespace {
void Click() { AudioManager::instance->PlaySE(Sfx::Click); }
}  // namespace

void Item16Manager::OnStart() {
    image1.Show();
    image2.Hide();
    if (!Global::instance->status[17].empty()) item17.Destroy();
    item = Item::Find();
}

void Item16Manager::Onclick_image1() {
    Click();
    image1.Hide();
    image2.Show();
}

void Item16Manager::OnGetItem17() {
    item17.Destroy();
    ViewActions::TakeOut(*item, *this, 17, 16);
}

namespace {
const bool registered = engine::Script<Item16Manager>("Item16Manager")
                            .Field("image1", &Item16Manager::image1)
                            .Field("image2", &Item16Manager::image2)
                            .Field("item17", &Item16Manager::item17)
                            .Handler("Onclick_image1", &Item16Manager::Onclick_image1)
                            .Handler("OnGetItem17", &Item16Manager::OnGetItem17)
                            .Register();
}
