#include "app/TextSizeCheck.h"

#include "platform/Resources.h"

namespace app {

void CheckTextSizes(std::vector<std::string>& problems) {
    for (const auto& use : engine::Resources::TextUses()) {
        if (use.size >= kMinTextSize && use.size <= kMaxTextSize) continue;
        problems.push_back(use.file + ": object '" + use.object + "': text size " + std::to_string(use.size) +
                           " is outside " + std::to_string(kMinTextSize) + " to " + std::to_string(kMaxTextSize));
    }
}

}  // namespace app
