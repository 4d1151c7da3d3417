#include <string>
#include <vector>

#include "inventory/Item.h"
#include "platform/Resources.h"

namespace {

// A tap on any held item opens its view; one that is not there would open nothing. The
// last item number is never given, so it has no view.
void CheckItemViews(std::vector<std::string>& problems, std::vector<std::string>&) {
    const int given = Item().totalItems - 1;
    for (int n = 0; n < given; ++n) {
        const std::string path = "about/Item" + std::to_string(n);
        if (!engine::Resources::TemplateExists(path)) problems.push_back(path + ".yaml: item view missing (item " + std::to_string(n) + ")");
    }
}

const bool registered = (engine::Resources::AddCheck(CheckItemViews), true);

}  // namespace
