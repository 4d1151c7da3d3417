/*
 * Sizes a banner in whole dp, then in pixels: 720 px gives 41 dp, raised to 50, so 131 px.
 */
#include "platform/AdTypes.h"

#include <algorithm>
#include <cmath>

namespace engine {

AdSize AdSize::AnchoredAdaptivePortrait(int width) {
    if (width <= 0) return {0, 0};
    float widthDp = width / kPixelsPerDp;
    float heightDp = std::clamp(std::round(widthDp * 0.15f), 50.0f, 90.0f);
    return {width, static_cast<int>(std::lround(heightDp * kPixelsPerDp))};
}

}  // namespace engine
