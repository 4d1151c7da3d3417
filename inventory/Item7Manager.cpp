#include "inventory/Item7Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item7Manager::OnStart() {
    item = Item::Find();
}

void Item7Manager::UseItem6() {
    ViewActions::Combine(*item, *this, 6, 8, 6, 7);
}

namespace {
const bool registered = engine::Script<Item7Manager>("Item7Manager")
                            .Handler("UseItem6", &Item7Manager::UseItem6)
                            .Register();
}
