#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// A 24-bit RGB picture, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return width <= 0 || height <= 0 || rgb.empty(); }
};

}  // namespace engine
