#include "inventory/Item6Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item6Manager::OnStart() {
    item = Item::Find();
}

void Item6Manager::UseItem7() {
    if (item->selected != 7) return;
    item->OnGet(8);
    object().Destroy();
    item->OnUse(6);
    item->OnUse(7);
}

namespace {
const bool registered = engine::Script<Item6Manager>("Item6Manager")
                            .Handler("UseItem7", &Item6Manager::UseItem7)
                            .Register();
}
