#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/Types.h"

namespace engine {

class DrawContext;

// The player's tap-area highlight: an outline around every button that a tap could
// reach now (one covered by a panel is left alone). Drawn above the whole tree.
namespace TapHighlight {
void SetEnabled(bool enabled);
bool Enabled();
void Draw(DrawContext& ctx);

// The outline's bands, outermost first: each inset from the button's edge, its width and
// colour. The UI audit measures them against the scenes they are drawn over.
struct Band {
    float inset, width;
    Color color;
};
const std::vector<Band>& Bands();
// The buttons the highlight outlines now.
std::vector<Obj> Outlined();
}  // namespace TapHighlight

}  // namespace engine
