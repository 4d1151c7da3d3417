/*
 * Joins the twine with the selected magnet into the magnet on a string when the UseItem11 handler
 * runs.
 */
#include "inventory/Item12Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item12Manager::UseItem11() { Combine(Items::Magnet, Items::MagnetOnString, Items::Magnet, Items::Twine); }

namespace {
const bool registered = engine::Script<Item12Manager>()
                            .Handler("UseItem11", &Item12Manager::UseItem11)
                            .Register();
}
