/*
 * Joins the magnet and the twine into the magnet on a string by handing their item numbers to
 * Combine.
 */
#include "inventory/Item11Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item11Manager::UseItem12() { Combine(Items::Twine, Items::MagnetOnString, Items::Magnet, Items::Twine); }

namespace {
const bool registered = engine::Script<Item11Manager>()
                            .Handler("UseItem12", &Item11Manager::UseItem12)
                            .Register();
}
