#pragma once

namespace engine {

class DrawContext;

// The player's tap-area highlight: a soft outline around every button that a tap could
// reach now (one covered by a panel is left alone). Drawn above the whole tree.
namespace TapHighlight {
void SetEnabled(bool enabled);
bool Enabled();
void Draw(DrawContext& ctx);
}  // namespace TapHighlight

}  // namespace engine
