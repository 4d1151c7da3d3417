#include "inventory/Item11Manager.h"

#include "platform/Registry.h"

void Item11Manager::UseItem12() { Combine(12, 13, 11, 12); }

namespace {
const bool registered = engine::Script<Item11Manager>("Item11Manager")
                            .Handler("UseItem12", &Item11Manager::UseItem12)
                            .Register();
}
