/*
 * Draws a widget through the DrawContext and registers its fields under their names.
 */
#include "platform/Image.h"

#include "platform/DrawContext.h"
#include "platform/Registry.h"

namespace engine {

void Image::Draw(DrawContext& ctx, const Rect& rect) {
    // The same color is the fill without a sprite and the tint with one.
    if (sprite.empty()) ctx.FillRect(rect, color);
    else ctx.DrawSprite(sprite, rect, color);
}

void RegisterImageWidget() {
    Script<Image>()
                            .Field("sprite", &Image::sprite)
                            .Field("color", &Image::color)
                            .Field("raycast", &Image::raycast)
                            .Register();
}

}  // namespace engine
