#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// SVG pictures rasterised at a size as the image library does it (the picture keeps its
// aspect within the size), but cut into bands that are drawn at once on several threads
// where the platform has them: a full-screen background is most of a slow frame otherwise.
class SvgRaster {
public:
    // An RGBA32 surface, or null with the reason. bands 0: as many as Bands() says.
    static SDL_Surface* Load(const std::string& file, int w, int h, std::string& error, int bands = 0);
    static void Free(SDL_Surface* surface);
    // The surface's pixels, RGBA rows top to bottom (for tests).
    static void Read(const SDL_Surface* surface, std::vector<uint8_t>& rgba, int& w, int& h);
    // Bands used for a picture of that many pixels (1 without threads or for small ones).
    static int Bands(long pixels);
};

}  // namespace engine
