/*
 * Joins the right half with the selected left half; the halves are still passed left first, as in
 * Item6Manager.
 */
#include "inventory/Item7Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item7Manager::UseItem6() { Combine(Items::PostcardLeft, Items::Postcard, Items::PostcardLeft, Items::PostcardRight); }

namespace {
const bool registered = engine::Script<Item7Manager>()
                            .Handler("UseItem6", &Item7Manager::UseItem6)
                            .Register();
}
