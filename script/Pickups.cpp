/*
 * Gives the item named in a button's binding and hands the tapped object to the inherited Pickup
 * along with it. A data check reads the same bindings from the resource files, so a wrong item
 * number is reported without anyone tapping it.
 */
#include "script/Pickups.h"

#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "state/Items.h"

void Pickups::Take(int item) {
    engine::Obj pickup = engine::Button::Clicking();
    // Only a tap takes it: the object it took is the one that goes.
    if (!pickup.Valid()) {
        engine::Log::Error("Pickups.Take " + std::to_string(item) + " outside a tap");
        return;
    }
    Pickup(item, pickup);
}

namespace {
// Valid numbers run from 0 to one below Items::Count: with a count of 10, item 9 passes and 10 is
// reported.
void CheckPickups(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (const std::string& file : engine::Resources::Files())
        for (const auto& call : engine::Resources::Facts(file, file.rfind("screens/", 0) == 0).calls)
            if (call.cls && call.cls->name == "Pickups" && call.handler && (call.arg.i < 0 || call.arg.i >= Items::Count))
                problems.push_back(file + ": object '" + call.object + "': binding \"" + call.text + "\": no item " +
                                   std::to_string(call.arg.i) + " (items are 0 to " + std::to_string(Items::Count - 1) + ")");
}

const bool registered =
    (engine::Script<Pickups>().Handler("Take", &Pickups::Take).Register(), engine::Resources::AddCheck(CheckPickups), true);
}  // namespace
