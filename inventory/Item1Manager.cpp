#include "inventory/Item1Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "shell/AudioManager.h"
#include "state/Global.h"

namespace {
void Click() { AudioManager::instance->PlaySE(Sfx::Click); }
}  // namespace

void Item1Manager::OnStart() {
    image1.Show();
    image2.Hide();
}

void Item1Manager::Onclick_image1() {
    Click();
    image1.Hide();
    image2.Show();
}

void Item1Manager::Onclick_image2() {
    Click();
    image1.Show();
    image2.Hide();
}

namespace {
const bool registered = engine::Script<Item1Manager>("Item1Manager")
                            .Field("image1", &Item1Manager::image1)
                            .Field("image2", &Item1Manager::image2)
                            .Handler("Onclick_image1", &Item1Manager::Onclick_image1)
                            .Handler("Onclick_image2", &Item1Manager::Onclick_image2)
                            .Register();
}
