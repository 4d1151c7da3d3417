#include "inventory/Item6Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item6Manager::OnStart() {
    item = Item::Find();
}

void Item6Manager::UseItem7() {
    ViewActions::Combine(*item, *this, 7, 8, 6, 7);
}

namespace {
const bool registered = engine::Script<Item6Manager>("Item6Manager")
                            .Handler("UseItem7", &Item6Manager::UseItem7)
                            .Register();
}
