#include "inventory/Item25Manager.h"

#include "platform/Registry.h"

void Item25Manager::OnGetItem26() { TakeOut(26, 25); }

namespace {
const bool registered = engine::Script<Item25Manager>("Item25Manager")
                            .Handler("OnGetItem26", &Item25Manager::OnGetItem26)
                            .Register();
}
