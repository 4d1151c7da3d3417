#include "inventory/Item11Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item11Manager::OnStart() {
    item = Item::Find();
}

void Item11Manager::UseItem12() {
    ViewActions::Combine(*item, *this, 12, 13, 11, 12);
}

namespace {
const bool registered = engine::Script<Item11Manager>("Item11Manager")
                            .Handler("UseItem12", &Item11Manager::UseItem12)
                            .Register();
}
