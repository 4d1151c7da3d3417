/*
 * Checks the game's authored text labels and appends a readable line per problem to the caller's
 * list, leaving earlier entries in place. One pass compares each authored size with the allowed
 * range; the other lays out each wording in its box at the player's text sizes. Both walk the uses
 * that Resources has gathered, so the data must be parsed before either runs.
 */
#include "app/TextSizeCheck.h"

#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/TextLayout.h"
#include "state/PlayerSettings.h"

namespace app {

void CheckTextSizes(std::vector<std::string>& problems) {
    for (const auto& use : engine::Resources::TextUses()) {
        if (use.size >= kMinTextSize && use.size <= kMaxTextSize) continue;
        problems.push_back(use.file + ": object '" + use.object + "': text size " + std::to_string(use.size) +
                           " is outside " + std::to_string(kMinTextSize) + " to " + std::to_string(kMaxTextSize));
    }
}

namespace {
// Cuts after 40 code points, so a multi-byte Japanese character is not split; "..." appears only
// when something was cut off.
std::string Quoted(const std::string& text) {
    size_t at = 0;
    for (int n = 0; n < 40 && at < text.size(); ++n) engine::TextLayout::NextCodePoint(text, at);
    return "\"" + (at < text.size() ? text.substr(0, at) + "..." : text) + "\"";
}
}  // namespace

void CheckTextFit(engine::Renderer& renderer, std::vector<std::string>& problems) {
    // The scale belongs to TextLayout, not to this function, so it is kept here and put back after
    // the last label.
    const int before = engine::TextLayout::Scale();
    for (const auto& use : engine::Resources::TextUses()) {
        // A label without a box has nothing to overflow, and sizes out of range are left to
        // CheckTextSizes.
        if (use.w <= 0 || use.h <= 0 || use.size < kMinTextSize || use.size > kMaxTextSize) continue;
        engine::TextStyle style;
        style.size = use.size;
        style.wrap = use.wrap;
        style.fixedBox = use.fixedBox;
        struct Words {
            std::string what, text;
        };
        std::vector<Words> all = {{"text", use.text}, {"Japanese text", use.ja}};
        for (size_t i = 0; i < use.alternatives.size(); ++i) {
            std::string n = std::to_string(i + 1);
            all.push_back({"caption alternative " + n, use.alternatives[i].first});
            all.push_back({"caption alternative " + n + "'s Japanese", use.alternatives[i].second});
        }
        for (const Words& words : all) {
            if (words.text.empty()) continue;
            for (int percent : PlayerSettings::kTextSizes) {
                engine::TextLayout::SetScale(percent);
                engine::TextBlock block = renderer.LayOutText(words.text, style, {0, 0, use.w, use.h});
                if (block.fits) continue;
                problems.push_back(use.file + ": object '" + use.object + "': " + words.what + " " + Quoted(words.text) +
                                   " overflows its box of " + std::to_string(int(use.w)) + " x " +
                                   std::to_string(int(use.h)) + " px at " + std::to_string(percent) + " % text size");
                // One problem per wording: after the first size that overflows, the remaining
                // sizes are not tried.
                break;
            }
        }
    }
    engine::TextLayout::SetScale(before);
}

}  // namespace app
