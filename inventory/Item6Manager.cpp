#include "inventory/Item6Manager.h"

#include "platform/Registry.h"

void Item6Manager::UseItem7() { Combine(7, 8, 6, 7); }

namespace {
const bool registered = engine::Script<Item6Manager>("Item6Manager")
                            .Handler("UseItem7", &Item6Manager::UseItem7)
                            .Register();
}
