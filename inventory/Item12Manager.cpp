#include "inventory/Item12Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item12Manager::OnStart() {
    item = Item::Find();
}

void Item12Manager::UseItem11() {
    if (item->selected != 11) return;
    item->OnGet(13);
    object().Destroy();
    item->OnUse(11);
    item->OnUse(12);
}

namespace {
const bool registered = engine::Script<Item12Manager>("Item12Manager")
                            .Handler("UseItem11", &Item12Manager::UseItem11)
                            .Register();
}
