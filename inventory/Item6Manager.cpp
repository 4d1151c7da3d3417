/*
 * Joins the left half with the selected right half into the whole postcard when the UseItem7
 * handler runs.
 */
#include "inventory/Item6Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item6Manager::UseItem7() { Combine(Items::PostcardRight, Items::Postcard, Items::PostcardLeft, Items::PostcardRight); }

namespace {
const bool registered = engine::Script<Item6Manager>()
                            .Handler("UseItem7", &Item6Manager::UseItem7)
                            .Register();
}
