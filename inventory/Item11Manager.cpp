#include "inventory/Item11Manager.h"

#include "inventory/Item.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item11Manager::OnStart() {
    item = Item::Find();
}

void Item11Manager::UseItem12() {
    if (item->selected != 12) return;
    item->OnGet(13);
    object().Destroy();
    item->OnUse(11);
    item->OnUse(12);
}

namespace {
const bool registered = engine::Script<Item11Manager>("Item11Manager")
                            .Handler("UseItem12", &Item11Manager::UseItem12)
                            .Register();
}
