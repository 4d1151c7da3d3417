#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Picture.h"

namespace engine {

// What a decode may cost, checked from the file's headers before any pixel is decoded.
// Each progressive scan is a pass over the whole picture, so a file that repeats one scan a
// thousand times costs a thousand decodes; real encoders write about ten.
struct DecodeLimits {
    int maxWidth = 16384;
    int maxHeight = 16384;
    int maxScans = 64;
};

// Read-back, JPEG/PNG encoding and decoding of 24-bit RGB pictures.
// Every failure gives an empty result (an empty Picture or byte vector, or false); nothing
// here throws or logs on bad input, so callers can treat a bad stored image as "no picture".
class Imaging {
public:
    // Largest picture Decode accepts; anything bigger is refused before memory is taken.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 50'000'000;

    // Crops (x, y, w, h) out of a frame of 32-bit pixels, bytes R,G,B,A in memory, rows top
    // to bottom, `pitch` bytes apart. With lowerLeftOrigin, y counts up from the frame's
    // bottom edge to the rectangle's bottom edge. The rectangle is clipped to the frame;
    // the result's rows are top to bottom either way.
    static Picture FromPixels(const uint8_t* rgba, int width, int height, int pitch, int x, int y, int w,
                              int h, bool lowerLeftOrigin);

    // quality is clamped to 1..100.
    static std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality);
    static std::vector<uint8_t> EncodePng(const Picture& picture);

    using Limits = DecodeLimits;

    // JPEG or PNG bytes; anything else, a damaged or truncated file, or one over the limits
    // gives an empty picture. PNG alpha is dropped (colour kept as stored).
    static Picture Decode(const uint8_t* bytes, size_t size, const Limits& limits);
    static Picture Decode(const uint8_t* bytes, size_t size) { return Decode(bytes, size, Limits()); }
    static Picture Decode(const std::vector<uint8_t>& bytes, const Limits& limits = Limits()) {
        return Decode(bytes.data(), bytes.size(), limits);
    }

    static bool SavePng(const Picture& picture, const std::string& path);
};

}  // namespace engine
