/*
 * Pairs a run-time picture with a version number that SetPicture renews, and passes both on when
 * drawing.
 */
#include "platform/RawImage.h"

#include "platform/DrawContext.h"
#include "platform/Picture.h"
#include "platform/Registry.h"

namespace engine {
namespace {
uint64_t g_nextVersion = 1;  // unique across images, so a reused address never shows a stale texture
}

void RawImage::SetPicture(std::shared_ptr<const Picture> picture) {
    picture_ = std::move(picture);
    // Setting the same picture again also takes a new number; 0 means never set.
    version_ = g_nextVersion++;
}

void RawImage::Draw(DrawContext& ctx, const Rect& rect) {
    if (picture_ && !picture_->empty()) ctx.DrawPicture(picture_, version_, rect, color);
}

void RegisterRawImageWidget() {
    // Register re-enters Registry::Get, which has already set its widgets flag, so this does not
    // recurse.
    Script<RawImage>()
                            .Field("color", &RawImage::color)
                            .Field("raycast", &RawImage::raycast)
                            .Register();
}

}  // namespace engine
