#include "inventory/Item7Manager.h"

#include "platform/Registry.h"

void Item7Manager::UseItem6() { Combine(6, 8, 6, 7); }

namespace {
const bool registered = engine::Script<Item7Manager>("Item7Manager")
                            .Handler("UseItem6", &Item7Manager::UseItem6)
                            .Register();
}
