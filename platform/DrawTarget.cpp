/*
 * Converts canvas rectangles to whole pixels and scales them to the target's size, either edge by
 * edge or with position and length scaled apart.
 */
#include "platform/DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The left edge floors but the right one rounds: with w 1, x 0.4 covers one pixel and x 0.6 covers
// two.
PixelBox ToPixels(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::floor(r.x + r.w + 0.5f)), y1 = static_cast<int>(std::floor(r.y + r.h + 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelBox SpritePixels(const Rect& r) {
    PixelBox p = ToPixels(r);
    p.w = std::max(0, static_cast<int>(std::floor(r.w + 0.5f)));
    p.h = std::max(0, static_cast<int>(std::floor(r.h + 0.5f)));
    return p;
}

int ScaleEdge(int v, int to, int from) {
    return to == from ? v : static_cast<int>(std::floor(double(v) * to / from + 0.5));
}

int ScaleLength(int v, int to, int from) {
    if (to == from || v <= 0) return v;
    return std::max(1, static_cast<int>(std::floor(double(v) * to / from + 0.5)));
}

PixelBox DrawTarget::Edges(int x, int y, int bw, int bh) const {
    int x0 = ScaleEdge(x, w, kCanvasWidth), y0 = ScaleEdge(y, h, kCanvasHeight);
    int x1 = ScaleEdge(x + bw, w, kCanvasWidth), y1 = ScaleEdge(y + bh, h, kCanvasHeight);
    // At half scale, edges 1 and 2 both land on 1; widening keeps such a fill one pixel wide.
    if (bw > 0) x1 = std::max(x1, x0 + 1);
    if (bh > 0) y1 = std::max(y1, y0 + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Lengths scale without regard to position, so the size equals RasterSize for a box from
// SpritePixels.
PixelBox DrawTarget::Placed(int x, int y, int bw, int bh) const {
    return {ScaleEdge(x, w, kCanvasWidth), ScaleEdge(y, h, kCanvasHeight), ScaleLength(bw, w, kCanvasWidth),
            ScaleLength(bh, h, kCanvasHeight)};
}

PixelSize DrawTarget::RasterSize(const Rect& rect) const {
    PixelBox r = SpritePixels(rect);
    return {ScaleLength(r.w, w, kCanvasWidth), ScaleLength(r.h, h, kCanvasHeight)};
}

}  // namespace engine
