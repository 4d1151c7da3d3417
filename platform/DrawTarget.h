#pragma once
#include "platform/Types.h"

namespace engine {

// A rectangle in whole pixels, of the canvas or of the target being drawn.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};
struct PixelSize {
    int w = 0, h = 0;
};

// The canvas's pixels a rectangle covers.
PixelBox ToPixels(const Rect& r);
// A sprite's size is its own, wherever it sits: one sliding between pixels would otherwise
// swap between two rasters a pixel apart (and be rasterised again mid-slide).
PixelBox SpritePixels(const Rect& r);
// Where a scaled edge falls: monotonic, so what abuts or covers on the canvas still does.
int ScaleEdge(int v, int to, int from);
// A length that shows keeps at least a pixel: a hairline stays visible in a small window.
int ScaleLength(int v, int to, int from);

// The size frames are drawn at (the canvas's, or a smaller window's letterbox) and how
// canvas pixels land on it.
struct DrawTarget {
    int w = kCanvasWidth, h = kCanvasHeight;

    bool Scaled() const { return w != kCanvasWidth || h != kCanvasHeight; }
    // Canvas pixels to target pixels: a fill's edges, or where a raster of its own size goes.
    PixelBox Edges(int x, int y, int bw, int bh) const;
    PixelBox Placed(int x, int y, int bw, int bh) const;
    // The pixels a sprite shown at rect is rasterised at.
    PixelSize RasterSize(const Rect& rect) const;
};

}  // namespace engine
