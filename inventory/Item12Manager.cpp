#include "inventory/Item12Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item12Manager::OnStart() {
    item = Item::Find();
}

void Item12Manager::UseItem11() {
    ViewActions::Combine(*item, *this, 11, 13, 11, 12);
}

namespace {
const bool registered = engine::Script<Item12Manager>("Item12Manager")
                            .Handler("UseItem11", &Item12Manager::UseItem11)
                            .Register();
}
