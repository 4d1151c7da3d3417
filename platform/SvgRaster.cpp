/*
 * Draws an SVG file into an RGBA surface, by rows, so that the work can be shared among threads or
 * spread over time. The Steps constructor parses the file, picks the scale and turns away what it
 * cannot or should not draw. Rows are then drawn either by Load, in bands at once, or by calling
 * Step until it returns true. Take comes last, when no row is still being drawn: it turns the
 * premultiplied colours into straight ones, colours the clear pixels along edges and gives the
 * surface away.
 */
#include "platform/SvgRaster.h"

#include "platform/DataFile.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <thread>
#include <vector>

// The parser and rasteriser the image library bundles, with the same runtime functions, so
// that a picture in one band comes out as the library draws it.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
// SDL_strlcpy ends the copy with a null within the given size and does not pad the rest, unlike
// strncpy.
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include "platform/third_party/nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "platform/third_party/nanosvgrast.h"
#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

namespace engine {
namespace {

// nsvgRasterize for the rows y0..y1 of a w x h picture, left premultiplied.
void RasteriseRows(NSVGimage* image, float scale, unsigned char* dst, int w, int h, int stride, int y0, int y1) {
    NSVGrasterizer* r = nsvgCreateRasterizer();
    if (!r) return;
    r->bitmap = dst;
    r->width = w;
    r->height = h;
    r->stride = stride;
    r->rowStart = y0;
    r->rowEnd = y1;
    // The scanline buffer needs a byte for each pixel across, so it grows to the picture's width
    // before any edge is drawn.
    if (w > r->cscanline) {
        r->cscanline = w;
        r->scanline = static_cast<unsigned char*>(SDL_realloc(r->scanline, w));
        if (!r->scanline) {
            nsvgDeleteRasterizer(r);
            return;
        }
    }
    // Clears this band's rows alone, since other bands may be drawing theirs in the same surface.
    for (int y = y0; y < y1; ++y) SDL_memset(&dst[size_t(y) * stride], 0, size_t(w) * 4);
    NSVGcachedPaint cache;
    for (NSVGshape* shape = image->shapes; shape; shape = shape->next) {
        if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
        // The fill goes first and the stroke second, so that the outline lies over the fill.
        for (int pass = 0; pass < 2; ++pass) {
            bool stroke = pass == 1;
            if (!stroke && shape->fill.type == NSVG_PAINT_NONE) continue;
            if (stroke && (shape->stroke.type == NSVG_PAINT_NONE || shape->strokeWidth * scale <= 0.01f)) continue;
            // The free list points into the pool, so both are reset together; an entry left over
            // from the last pass would lie in memory about to be handed out again.
            nsvg__resetPool(r);
            r->freelist = nullptr;
            r->nedges = 0;
            if (stroke) nsvg__flattenShapeStroke(r, shape, scale);
            else nsvg__flattenShape(r, shape, scale);
            for (int i = 0; i < r->nedges; ++i) {
                NSVGedge* e = &r->edges[i];
                // Edges are walked in subsample rows, so y is scaled up while x stays in pixels.
                e->y0 *= NSVG__SUBSAMPLES;
                e->y1 *= NSVG__SUBSAMPLES;
            }
            // The edges are taken in order from the top, so they must be sorted after the scaling
            // and before they are drawn.
            if (r->nedges != 0) SDL_qsort(r->edges, r->nedges, sizeof(NSVGedge), nsvg__cmpEdge);
            nsvg__initPaint(&cache, stroke ? &shape->stroke : &shape->fill, shape->opacity);
            // A stroke's outline may overlap itself, and under the even-odd rule the overlaps
            // would become holes; non-zero keeps them filled.
            nsvg__rasterizeSortedEdges(r, 0, 0, scale, &cache, stroke ? NSVG_FILLRULE_NONZERO : shape->fillRule);
        }
    }
    nsvgDeleteRasterizer(r);
}

// nsvg__unpremultiplyAlpha's two halves, for some rows of the picture.
void Unpremultiply(unsigned char* image, int w, int stride, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        unsigned char* row = &image[size_t(y) * stride];
        for (int x = 0; x < w; ++x, row += 4) {
            int a = row[3];
            if (a == 0 || a == 255) continue;  // c * 255 / 255 is c
            // A channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127. A premultiplied channel
            // is no greater than its alpha, so the result fits in a byte.
            row[0] = static_cast<unsigned char>(row[0] * 255 / a);
            row[1] = static_cast<unsigned char>(row[1] * 255 / a);
            row[2] = static_cast<unsigned char>(row[2] * 255 / a);
        }
    }
}

// Gives a clear pixel the average colour of its coloured neighbours, so that smoothing across an
// edge does not mix in black. Alpha stays 0, so a pixel filled here does not count as a neighbour
// for the next one, and the result does not depend on the order of the pixels.
void Defringe(unsigned char* image, int w, int h, int stride, int y0, int y1) {
    // Only clear pixels change, from their coloured neighbours.
    for (int y = y0; y < y1; ++y) {
        unsigned char* row = &image[size_t(y) * stride];
        for (int x = 0; x < w; ++x, row += 4) {
            if (row[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            // Each pixel is four bytes, so row[-1] is the alpha of the pixel to the left and
            // row[7] that of the one to the right.
            if (x - 1 > 0 && row[-1] != 0) r += row[-4], g += row[-3], b += row[-2], ++n;
            if (x + 1 < w && row[7] != 0) r += row[4], g += row[5], b += row[6], ++n;
            if (y - 1 > 0 && row[-stride + 3] != 0) r += row[-stride], g += row[-stride + 1], b += row[-stride + 2], ++n;
            if (y + 1 < h && row[stride + 3] != 0) r += row[stride], g += row[stride + 1], b += row[stride + 2], ++n;
            if (n > 0) {
                row[0] = static_cast<unsigned char>(r / n);
                row[1] = static_cast<unsigned char>(g / n);
                row[2] = static_cast<unsigned char>(b / n);
            }
        }
    }
}

// Calls band(0) to band(bands - 1) and returns once all have finished. The calling thread takes
// band 0 itself, so four bands start at most three threads and one band starts none.
template <class F>
void RunBands(int bands, const F& band) {
    std::vector<std::thread> helpers;
    for (int i = 1; i < bands; ++i) {
        try {
            helpers.emplace_back(band, i);
        } catch (const std::system_error&) {
            band(i);  // no thread to be had: this one draws it
        }
    }
    band(0);
    // The callable may refer to the caller's locals, as Load's does, so no helper may outlive this
    // call; destroying a thread that is not joined would also end the program.
    for (auto& t : helpers) t.join();
}

}  // namespace

int SvgRaster::Bands(long pixels) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)pixels;
    return 1;  // the page has one thread
#else
    // Below this, starting threads costs about what they save.
    if (pixels < 256 * 256) return 1;
    // This may be 0 when the number of cores is unknown, which the clamp turns into one band;
    // eight cores still give four.
    unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
#endif
}

void SvgRaster::Free(SDL_Surface* surface) { SDL_FreeSurface(surface); }

// Copies row by row because the surface's pitch may be wider than w * 4, while rgba comes out
// without gaps. The surface must have four bytes to a pixel.
void SvgRaster::Read(const SDL_Surface* surface, std::vector<uint8_t>& rgba, int& w, int& h) {
    w = surface->w;
    h = surface->h;
    rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        SDL_memcpy(&rgba[size_t(y) * w * 4], static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                   size_t(w) * 4);
}

// Each failure returns with surface_ still null and the reason in error_, which Take later passes
// on.
SvgRaster::Steps::Steps(const std::string& file, int w, int h) {
    // The file's own bounds (size, element count) before it is parsed at all.
    if (std::string refused = DataFile::SpriteProblem(file); !refused.empty() && refused != "not found") {
        error_ = refused;
        return;
    }
    size_t size = 0;
    // A file that was "not found" gets this far as well, and the message is then SDL's.
    // SDL_LoadFile puts a null after the data, which nsvgParse needs to find the end of the text.
    char* data = static_cast<char*>(SDL_LoadFile(file.c_str(), &size));
    if (!data) {
        error_ = SDL_GetError();
        return;
    }
    image_ = nsvgParse(data, "px", 96.0f);
    SDL_free(data);
    // A width or height of zero must stop here, as the scale below divides by them.
    if (!image_ || image_->width <= 0.0f || image_->height <= 0.0f) {
        error_ = "not a picture this program can read (SVG)";
        return;
    }
    // The smaller ratio keeps the proportions and fits both sides: a 100x50 picture asked for at
    // 200x200 gets min(2, 4) = 2 and comes out 200x100. With neither side given, scale_ keeps its
    // starting value.
    if (w > 0 && h > 0) scale_ = std::min(w / image_->width, h / image_->height);
    else if (w > 0) scale_ = w / image_->width;
    else if (h > 0) scale_ = h / image_->height;
    // Refused before drawing: a picture within the element count can still cost seconds (a
    // few thousand translucent full-size layers, long polygons).
    if (const double cost = Cost(image_, scale_); cost > kMaxCost) {
        error_ = "too costly to draw at " + std::to_string(w) + "x" + std::to_string(h) + " (" +
                 std::to_string(static_cast<long long>(cost / 1e6)) + " million pixel steps, at most " +
                 std::to_string(static_cast<long long>(kMaxCost / 1e6)) + ")";
        return;
    }
    // Sizes are rounded up so that a last, partly covered row or column is kept: 10.2 pixels
    // become 11.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(SDL_ceilf(image_->width * scale_)),
                                              static_cast<int>(SDL_ceilf(image_->height * scale_)), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface_) error_ = SDL_GetError();
}

// Estimates the drawing work from the parsed shapes alone. A filled 100x100 box with 4 points
// costs 100 * 100 + 4 * 100 = 10400, and twice that when it has a stroke too.
double SvgRaster::Cost(const NSVGimage* image, float scale) {
    const double w = image->width * scale, h = image->height * scale;
    double cost = 0;
    for (const NSVGshape* shape = image->shapes; shape; shape = shape->next) {
        if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
        // The box is cut to the picture, so a shape wholly above or below it has no height and
        // adds nothing.
        const double x0 = std::clamp(shape->bounds[0] * scale, 0.0f, static_cast<float>(w));
        const double y0 = std::clamp(shape->bounds[1] * scale, 0.0f, static_cast<float>(h));
        const double x1 = std::clamp(shape->bounds[2] * scale, 0.0f, static_cast<float>(w));
        const double y1 = std::clamp(shape->bounds[3] * scale, 0.0f, static_cast<float>(h));
        long points = 0;
        for (const NSVGpath* path = shape->paths; path; path = path->next) points += path->npts;
        const int layers = (shape->fill.type != NSVG_PAINT_NONE) + (shape->stroke.type != NSVG_PAINT_NONE);
        // Each layer fills its box's rows and crosses every edge on each of them.
        cost += layers * ((x1 - x0) * (y1 - y0) + static_cast<double>(points) * (y1 - y0));
    }
    return cost;
}

SvgRaster::Steps::~Steps() {
    if (image_) nsvgDelete(image_);
    // Null once Take has given the surface away, so the caller's copy is not freed here.
    if (surface_) SDL_FreeSurface(surface_);
}

void SvgRaster::Steps::Rows(int y0, int y1) {
    // Callers may ask for rows past the end: the range is cut to the picture, and an empty one
    // draws nothing. The surface must exist.
    y1 = std::min(y1, surface_->h);
    if (y0 < y1)
        RasteriseRows(image_, scale_, static_cast<unsigned char*>(surface_->pixels), surface_->w, surface_->h,
                      surface_->pitch, y0, y1);
}

// Draws the next rows and tells whether the picture is finished. With 100 rows and steps of 40 it
// stops at 40, 80 and 100, and the third call returns true. After a failed start it returns true
// at once, so that the caller goes on to Take and its error.
bool SvgRaster::Steps::Step(int rows) {
    if (!surface_) return true;
    // At least one row is drawn, so a count of zero or less cannot keep a caller's loop going for
    // ever.
    Rows(next_, next_ + std::max(1, rows));
    next_ = std::min(surface_->h, next_ + std::max(1, rows));
    return next_ >= surface_->h;
}

SDL_Surface* SvgRaster::Steps::Take(std::string& error) {
    if (!surface_) {
        error = error_;
        return nullptr;
    }
    // Defringing reads the rows on either side, so it waits for the whole picture.
    unsigned char* pixels = static_cast<unsigned char*>(surface_->pixels);
    // This comes before Defringe, which averages neighbouring colours and would get them too dark
    // while they are still premultiplied.
    Unpremultiply(pixels, surface_->w, surface_->pitch, 0, surface_->h);
    Defringe(pixels, surface_->w, surface_->h, surface_->pitch, 0, surface_->h);
    SDL_Surface* done = surface_;
    // The caller owns the surface from here on, and another Take returns null.
    surface_ = nullptr;
    return done;
}

SDL_Surface* SvgRaster::Load(const std::string& file, int w, int h, std::string& error, int bands) {
    Steps steps(file, w, h);
    if (!steps.surface_) return steps.Take(error);
    int ph = steps.surface_->h;
    if (bands <= 0) bands = Bands(long(steps.surface_->w) * ph);
    // A band gets about 64 rows or more: a picture 200 rows high has at most 200 / 64 = 3 bands,
    // and a very low one still has one.
    bands = std::clamp(bands, 1, std::max(1, ph / 64));
    // Rounded up so that no row is left over: 200 rows in 3 bands give 67 each, and Rows cuts the
    // last band, 134 to 201, at 200. Rounding down would leave two rows undrawn.
    int rows = (ph + bands - 1) / bands;
    // The bands draw at once (premultiplied); the rest is a quick pass over the whole.
    RunBands(bands, [&](int i) { steps.Rows(i * rows, (i + 1) * rows); });
    return steps.Take(error);
}

}  // namespace engine
