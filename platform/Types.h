#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Canvas coordinates: a portrait 1080 x 1920 surface, origin top-left, y down.
constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;

struct Vec2 {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
    // "#rrggbb" or "#rrggbbaa"; false when malformed.
    static bool Parse(const std::string& text, Color& out);
};

// A sprite is a path under data/ (SVG or PNG); the renderer rasterises it at the size shown.
struct Sprite {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Sprite&) const = default;
};

// A sound clip is a path under data/.
struct Clip {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Clip&) const = default;
};

}  // namespace engine
