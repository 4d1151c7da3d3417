/*
 * Turns the item numbers in a view's template into one of two actions: joining two items, or
 * taking one out of another. Check looks at the numbers of a single recipe, while CheckRecipes
 * compares each recipe with the number in its view's file name. The registration at the end hooks
 * up both.
 */
#include "inventory/ItemRecipe.h"

#include <algorithm>
#include <typeindex>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "state/Items.h"

namespace {
bool IsItem(int n) { return n >= 0 && n < Items::Count; }
}  // namespace

std::string ItemRecipe::Check() const {
    if (!IsItem(item)) return "item: " + std::to_string(item) + " is no item";
    if (!IsItem(makes)) return "makes: " + std::to_string(makes) + " is no item";
    // -1 is allowed because a TakeOut recipe has no other half. Item 6 with 6 is refused, as an
    // item can't be joined to itself.
    if (with != -1 && (!IsItem(with) || with == item)) return "with: " + std::to_string(with) + " is no other item";
    return "";
}

void ItemRecipe::Combine() {
    // Check accepts a recipe without an other half, so a Combine wired to one is caught only here.
    // Past this test, item 7 with 6 uses up 6 and then 7, just as item 6 with 7 does.
    if (!IsItem(with)) {
        engine::Log::Error(object().Name() + ": ItemRecipe.Combine with no other half (with:)");
        return;
    }
    // The halves are used up in item order, whichever view they were put together in.
    LocationScript::Combine(with, makes, std::min(item, with), std::max(item, with));
}

void ItemRecipe::TakeOut() { LocationScript::TakeOut(makes, item); }

namespace {
// A recipe names the item of its view, which its file already says (about/Item<n>).
void CheckRecipes(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (const std::string& file : engine::Resources::Files()) {
        if (file.rfind("about/Item", 0) != 0) continue;
        // The prefix has 10 characters and ".yaml" has 5: "about/Item12.yaml" has 17, which leaves
        // 2, the "12".
        const std::string number = file.substr(10, file.size() - 10 - 5);
        for (const auto& use : engine::Resources::Facts(file, false).scripts) {
            // The exact type is checked first, which is what makes the static_cast below valid.
            if (!use.cls || use.cls->type != std::type_index(typeid(ItemRecipe))) continue;
            const auto* recipe = static_cast<const ItemRecipe*>(use.made.get());
            // Compared as text, so a leading zero in the file name would count as a mismatch.
            if (recipe && std::to_string(recipe->item) != number)
                problems.push_back(file + ": object '" + use.object + "': ItemRecipe: item: " +
                                   std::to_string(recipe->item) + " on the view of item " + number);
        }
    }
}

// The comma operator runs both registrations during static initialisation and leaves true as the
// value.
const bool registered = (engine::Script<ItemRecipe>()
                             .Field("item", &ItemRecipe::item)
                             .Field("with", &ItemRecipe::with)
                             .Field("makes", &ItemRecipe::makes)
                             .Handler("Combine", &ItemRecipe::Combine)
                             .Handler("TakeOut", &ItemRecipe::TakeOut)
                             .Validate([](ItemRecipe& r) { return r.Check(); })
                             .Register(),
                         engine::Resources::AddCheck(CheckRecipes), true);
}  // namespace
