#include "inventory/Item25Manager.h"

#include "inventory/Item.h"
#include "inventory/ViewActions.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item25Manager::OnStart() {
    item = Item::Find();
}

void Item25Manager::OnGetItem26() {
    ViewActions::TakeOut(*item, *this, 26, 25);
}

namespace {
const bool registered = engine::Script<Item25Manager>("Item25Manager")
                            .Handler("OnGetItem26", &Item25Manager::OnGetItem26)
                            .Register();
}
