/*
 * Takes the silver key out of the wooden doll, which is used up by it, through TakeOut.
 */
#include "inventory/Item25Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item25Manager::OnGetItem26() { TakeOut(Items::SilverKey, Items::WoodenDoll); }

namespace {
const bool registered = engine::Script<Item25Manager>()
                            .Handler("OnGetItem26", &Item25Manager::OnGetItem26)
                            .Register();
}
