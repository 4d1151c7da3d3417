#include "inventory/Item7Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item7Manager::OnStart() {
    item = Item::Find();
}

void Item7Manager::UseItem6() {
    if (item->selected != 6) return;
    item->OnGet(8);
    object().Destroy();
    item->OnUse(6);
    item->OnUse(7);
}

namespace {
const bool registered = engine::Script<Item7Manager>("Item7Manager")
                            .Handler("UseItem6", &Item7Manager::UseItem6)
                            .Register();
}
