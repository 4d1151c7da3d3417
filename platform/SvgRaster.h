#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
struct NSVGimage;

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
    // What drawing a parsed picture at a scale costs, in pixel steps: each shape's box on the
    // picture, per fill and stroke, and its edges across the rows the box spans. Pictures
    // over kMaxCost are refused, however few their elements.
    static double Cost(const NSVGimage* image, float scale);
    static constexpr double kMaxCost = 40e6;  // five times the costliest shipped picture

    // A picture drawn a few rows at a time, for a thread that must stay free between slices
    // (the page's only one). The same pixels as Load.
    class Steps {
    public:
        Steps(const std::string& file, int w, int h);
        ~Steps();
        Steps(const Steps&) = delete;
        Steps& operator=(const Steps&) = delete;
        // Draws up to `rows` more rows; true once every row is drawn (or the picture failed).
        bool Step(int rows);
        // The finished surface (then owned by the caller), or null with the reason.
        SDL_Surface* Take(std::string& error);

    private:
        friend class SvgRaster;
        void Rows(int y0, int y1);
        NSVGimage* image_ = nullptr;
        SDL_Surface* surface_ = nullptr;
        float scale_ = 1;
        int next_ = 0;
        std::string error_;
    };
};

}  // namespace engine
