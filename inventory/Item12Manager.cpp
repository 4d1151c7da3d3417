#include "inventory/Item12Manager.h"

#include "platform/Registry.h"

void Item12Manager::UseItem11() { Combine(11, 13, 11, 12); }

namespace {
const bool registered = engine::Script<Item12Manager>("Item12Manager")
                            .Handler("UseItem11", &Item12Manager::UseItem11)
                            .Register();
}
