#pragma once
#include "platform/Component.h"
#include "platform/Types.h"

namespace engine {

// A sprite, or a plain colour when it has none. Takes taps unless marked to let them
// through (a decorative overlay), so it covers what lies under it.
class Image : public Component {
public:
    Sprite sprite;
    Color color{255, 255, 255, 255};
    bool raycast = true;

    void Draw(DrawContext& ctx, const Rect& rect) override;
    bool TakesTaps() const override { return raycast; }
};

}  // namespace engine
