#include "platform/Renderer.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/RasterWork.h"
#include "platform/DataFile.h"
#include "platform/Resources.h"
#include "platform/SvgRaster.h"
#include "platform/StartupTrace.h"
#include "platform/TextLayout.h"

namespace engine {

// Rasters drawn on several threads at once: for the frame being drawn (Prepare), or for the
// first frame to take while a window opens (PrepareAhead).
struct Renderer::Ahead {
    std::vector<RasterWork::Request> jobs;
    std::vector<RasterWork::Made> made;
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    bool linear = false;

    // The largest job goes first and alone is cut into bands; the rest share the threads.
    void Work() {
        for (size_t i; (i = next++) < jobs.size();) made[i] = RasterWork::Make(jobs[i], linear, i == 0 ? 0 : 1);
    }
    // Up to n threads on the jobs: fewer when the system gives no more, and the others take
    // more jobs each.
    void Start(size_t n) {
        made.resize(jobs.size());
        for (size_t i = 0; i < std::min(n, jobs.size()); ++i) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    void Join() {
        for (auto& t : threads) t.join();
        threads.clear();
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() { Shutdown(); }

#ifdef __EMSCRIPTEN__
// Whether the page's WebGL is drawn by the CPU (no usable GPU, so the browser emulates one).
EM_JS(int, WebGlOnCpu, (), {
    try {
        var gl = document.createElement('canvas').getContext('webgl');
        if (!gl) return 0;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

static bool PagePixels(int& w, int& h) {
    double cw = 0, ch = 0;
    if (emscripten_get_element_css_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1 || ch < 1)
        return false;
    double ratio = emscripten_get_device_pixel_ratio();
    w = static_cast<int>(std::lround(cw * ratio));
    h = static_cast<int>(std::lround(ch * ratio));
    return true;
}
#endif

bool Renderer::Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error) {
    headless_ = headless;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
#ifdef __EMSCRIPTEN__
    // Emulated WebGL costs several times our own culled software frame (a splash fade took
    // 1.3-1.5 cores against 0.4-0.5), so there the page draws in software and sends one
    // picture per drawn frame. A GPU keeps WebGL: it draws a frame for almost no CPU.
    pagePixels_ = !headless && WebGlOnCpu();
    // SDL's software framebuffer on a page is the window's size, so that window is sized in
    // device pixels (and follows the page itself, FollowPage) to stay as sharp.
    if (pagePixels_) pagePixels_ = PagePixels(windowWidth_, windowHeight_);
#endif
    vsync_ = vsync;
    work_.SetLinear(!headless);
#if defined(__GLIBC__)
    // Rasters are large and come and go with the places; left to itself, glibc raises its
    // mmap threshold after the first such free and keeps the later ones on a heap that never
    // shrinks (the process grew far past the raster budget).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("fonts: ") + TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
#if !defined(__EMSCRIPTEN__)
    // Bringing up a window's video system and renderer takes longer than rasterising the
    // first screen (X's input method, a GL stack): Open comes once that has started.
    if (!headless) return true;
#endif
    return Open(error);
}

bool Renderer::Open(std::string& error) {
    if (renderer_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    StartupTrace::Mark("video");
    if (headless_) {
        // No window at all: a software renderer on a surface the size of the canvas.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            error = std::string("surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (pagePixels_) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        window_ = SDL_CreateWindow("Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth_, windowHeight_,
                                   pagePixels_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("window: ") + SDL_GetError();
            return false;
        }
        StartupTrace::Mark("window");
        // The software renderer draws into the window's surface, which SDL would otherwise back
        // with an OpenGL texture: that loads the whole GL stack (some 50 ms at start) only to
        // copy one finished picture. The window system shows the surface as it is.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if !defined(__EMSCRIPTEN__)
        // Our own culled frame at the window's size costs a few milliseconds and only when the
        // picture changes, while an OpenGL renderer costs 100 ms or more to bring up and, where
        // it is drawn by the CPU (no GPU driver), several times our frame per fade frame.
        // SDL_RENDER_DRIVER in the environment still chooses another.
        const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
        if (!chosen || !*chosen) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
#endif
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("renderer: ") + SDL_GetError();
        return false;
    }
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kCanvasWidth, kCanvasHeight);
    if (!canvas_) {
        error = std::string("canvas: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    StartupTrace::Mark("renderer");
    return true;
}

void Renderer::ClearCaches() {
    TakeAhead();
    work_.Cancel();
    for (auto& [_, r] : sprites_)
        if (r.texture) SDL_DestroyTexture(r.texture);
    sprites_.clear();
    rasterBytes_ = 0;
    for (auto& [_, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    for (auto& p : pictures_) SDL_DestroyTexture(p.texture);
    pictures_.clear();
    for (auto& [_, t] : plains_) SDL_DestroyTexture(t);
    plains_.clear();
    commands_.clear();
}

void Renderer::Shutdown() {
    if (readCanvas_) SDL_DestroyTexture(readCanvas_);
    readCanvas_ = nullptr;
    ClearCaches();
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (measureFont_) TTF_CloseFont(measureFont_);
    measureFont_ = nullptr;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Renderer::SetVSync(bool vsync) {
    vsync_ = vsync;
    if (renderer_ && !headless_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
}

static SDL_Rect Letterbox(int ww, int wh) {
    float scale = std::min(static_cast<float>(ww) / kCanvasWidth, static_cast<float>(wh) / kCanvasHeight);
    int w = static_cast<int>(kCanvasWidth * scale), h = static_cast<int>(kCanvasHeight * scale);
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void Renderer::ChooseDrawSize() {
    if (headless_ || fullSize_) {
        drawW_ = kCanvasWidth;
        drawH_ = kCanvasHeight;
        return;
    }
    // Before the window opens, the size asked for (rasters made ahead are made at it).
    int ow = windowWidth_, oh = windowHeight_;
    if (renderer_) {
        // The software renderer gives the size of the target being drawn, not the window's.
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        if (target) SDL_SetRenderTarget(renderer_, nullptr);
        int rc = SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (target) SDL_SetRenderTarget(renderer_, target);
        if (rc != 0) return;
    }
    SDL_Rect box = Letterbox(ow, oh);
    if (box.w <= 0 || box.h <= 0) return;  // minimised: the size it had
    // A window larger than the canvas gets the canvas scaled up, as before.
    bool smaller = box.w < kCanvasWidth;
    drawW_ = smaller ? box.w : kCanvasWidth;
    drawH_ = smaller ? box.h : kCanvasHeight;
}

void Renderer::BeginFrame() {
    if (!renderer_) return;
    ChooseDrawSize();
    SDL_Texture* target = canvas_;
    if (fullSize_) {
        if (!readCanvas_)
            readCanvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kCanvasWidth,
                                            kCanvasHeight);
        target = readCanvas_;
    } else {
        // The frame goes to the window as it is; rasters are made again at the new size.
        int w = 0, h = 0;
        if (canvas_) SDL_QueryTexture(canvas_, nullptr, nullptr, &w, &h);
        if (w != drawW_ || h != drawH_) {
            SDL_Texture* resized = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, drawW_, drawH_);
            if (resized) {
                if (canvas_) SDL_DestroyTexture(canvas_);
                canvas_ = resized;
            } else {
                drawW_ = w;
                drawH_ = h;
            }
        }
        target = canvas_;
        // Not counted for a read's frame, so the rasters on show stay as recently used as its own.
        ++frame_;
    }
    SDL_SetRenderTarget(renderer_, target);
    commands_.clear();
    // The clear is a draw like any other, so a full-screen picture above skips it.
    FillRect({0, 0, float(kCanvasWidth), float(kCanvasHeight)}, Color{0, 0, 0, 255});
    DrawContext::SetCurrent(this);
}

void Renderer::EndFrame() {
    DrawContext::SetCurrent(nullptr);
    if (!renderer_) return;
    Flush();
    StartupTrace::Mark("drawn");
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    Evict();
    // Text textures not drawn for a while go, so a changing label cannot grow the cache.
    if (frame_ % 120 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > 120) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
        pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(),
                                       [this](const PictureTexture& p) {
                                           if (frame_ - p.lastUsed <= 120) return false;
                                           SDL_DestroyTexture(p.texture);
                                           return true;
                                       }),
                        pictures_.end());
    }
    if (headless_ || fullSize_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect dst = Letterbox(ow, oh);
    if (dst.w != ow || dst.h != oh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // Unscaled unless the window changed size since the frame began (it is redrawn then).
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void Renderer::FollowPage() {
#ifdef __EMSCRIPTEN__
    int w = 0, h = 0, ww = 0, wh = 0;
    if (!pagePixels_ || !window_ || !PagePixels(w, h)) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w != ww || h != wh) SDL_SetWindowSize(window_, w, h);
#endif
}

Vec2 Renderer::WindowToCanvas(float x, float y) const {
    if (!window_) return {x, y};
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Rect box = Letterbox(ww, wh);
    if (box.w <= 0 || box.h <= 0) return {-1, -1};
    return {(x - box.x) * kCanvasWidth / box.w, (y - box.y) * kCanvasHeight / box.h};
}

bool Renderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!renderer_) return false;
    if (beforeRead_) beforeRead_();
    SDL_Texture* source = canvas_;
    width = drawW_;
    height = drawH_;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if ((drawW_ != kCanvasWidth || drawH_ != kCanvasHeight) && picture_) {
        // The window shows a smaller picture; a photograph or a screenshot is of the canvas.
        PixelSize shown = DrawSize();
        fullSize_ = true;
        Prepare(*picture_);
        BeginFrame();
        picture_->Replay(*this);
        EndFrame();
        fullSize_ = false;
        source = readCanvas_;
        width = kCanvasWidth;
        height = kCanvasHeight;
        drawW_ = shown.w;
        drawH_ = shown.h;
    }
    SDL_SetRenderTarget(renderer_, source);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    int rc = source ? SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) : -1;
    SDL_SetRenderTarget(renderer_, previous);
    if (source == readCanvas_ && readCanvas_) {
        SDL_DestroyTexture(readCanvas_);  // 8 MB, for the odd photograph
        readCanvas_ = nullptr;
    }
    return rc == 0;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w, h;
    if (!ReadFrame(rgba, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

static SDL_Rect ToPixels(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::floor(r.x + r.w + 0.5f)), y1 = static_cast<int>(std::floor(r.y + r.h + 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A sprite's size is its own, wherever it sits: one sliding between pixels would otherwise
// swap between two rasters a pixel apart (and be rasterised again mid-slide).
static SDL_Rect SpritePixels(const Rect& r) {
    SDL_Rect p = ToPixels(r);
    p.w = std::max(0, static_cast<int>(std::floor(r.w + 0.5f)));
    p.h = std::max(0, static_cast<int>(std::floor(r.h + 0.5f)));
    return p;
}

namespace {
SDL_Rect Sdl(const auto& b) { return {b.x, b.y, b.w, b.h}; }
// Rows of a plain texture; a taller fill is drawn as several unscaled copies of it.
constexpr int kPlainRows = 240;
// The canvas's own layout without its alpha: a surface-alpha copy in that layout is SDL's
// fast blend.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr Uint32 kPlainFormat = SDL_PIXELFORMAT_RGBX8888;
#else
constexpr Uint32 kPlainFormat = SDL_PIXELFORMAT_XBGR8888;
#endif

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// a minus b, appended to out as up to four rectangles.
void Subtract(const SDL_Rect& a, const SDL_Rect& b, std::vector<SDL_Rect>& out) {
    SDL_Rect i;
    if (!SDL_IntersectRect(&a, &b, &i)) {
        out.push_back(a);
        return;
    }
    if (i.y > a.y) out.push_back({a.x, a.y, a.w, i.y - a.y});
    if (i.y + i.h < a.y + a.h) out.push_back({a.x, i.y + i.h, a.w, a.y + a.h - i.y - i.h});
    if (i.x > a.x) out.push_back({a.x, i.y, i.x - a.x, i.h});
    if (i.x + i.w < a.x + a.w) out.push_back({i.x + i.w, i.y, a.x + a.w - i.x - i.w, i.h});
}
}  // namespace

// Where a scaled edge falls: monotonic, so what abuts or covers on the canvas still does.
static int ScaleEdge(int v, int to, int from) {
    return to == from ? v : static_cast<int>(std::floor(double(v) * to / from + 0.5));
}
// A length that shows keeps at least a pixel: a hairline stays visible in a small window.
static int ScaleLength(int v, int to, int from) {
    if (to == from || v <= 0) return v;
    return std::max(1, static_cast<int>(std::floor(double(v) * to / from + 0.5)));
}

Renderer::Box Renderer::Edges(int x, int y, int w, int h) const {
    int x0 = ScaleEdge(x, drawW_, kCanvasWidth), y0 = ScaleEdge(y, drawH_, kCanvasHeight);
    int x1 = ScaleEdge(x + w, drawW_, kCanvasWidth), y1 = ScaleEdge(y + h, drawH_, kCanvasHeight);
    if (w > 0) x1 = std::max(x1, x0 + 1);
    if (h > 0) y1 = std::max(y1, y0 + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

Renderer::Box Renderer::Placed(int x, int y, int w, int h) const {
    return {ScaleEdge(x, drawW_, kCanvasWidth), ScaleEdge(y, drawH_, kCanvasHeight), ScaleLength(w, drawW_, kCanvasWidth),
            ScaleLength(h, drawH_, kCanvasHeight)};
}

Renderer::PixelSize Renderer::RasterSize(const Rect& rect) const {
    SDL_Rect r = SpritePixels(rect);
    return {ScaleLength(r.w, drawW_, kCanvasWidth), ScaleLength(r.h, drawH_, kCanvasHeight)};
}

void Renderer::Record(Command c) {
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    if (!c.texture || c.exact) {
        // Off-target parts go now, so that the cover test sees only what can show.
        SDL_Rect dst = Sdl(c.dst), clipped, target{0, 0, drawW_, drawH_};
        if (!SDL_IntersectRect(&dst, &target, &clipped)) return;
        if (c.texture) {
            c.src.x += clipped.x - c.dst.x;
            c.src.y += clipped.y - c.dst.y;
            c.src.w = clipped.w;
            c.src.h = clipped.h;
        }
        c.dst = {clipped.x, clipped.y, clipped.w, clipped.h};
    }
    commands_.push_back(c);
}

void Renderer::Flush() {
    stats_ = FrameStats{};
    stats_.recorded = static_cast<int>(commands_.size());
    // Back to front: each draw loses what the opaque draws above it cover. Parts of unscaled
    // draws can be drawn alone; a scaled one is skipped only when covered whole.
    std::vector<SDL_Rect> cover, parts, work, next;
    std::vector<std::pair<size_t, size_t>> spans(commands_.size());
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        SDL_Rect dst = Sdl(c.dst);
        work.assign(1, dst);
        bool divisible = !c.texture || c.exact;
        for (const SDL_Rect& o : cover) {
            if (!divisible) {
                if (Inside(dst, o)) work.clear();
                if (work.empty()) break;
                continue;
            }
            next.clear();
            for (const SDL_Rect& w : work) Subtract(w, o, next);
            work.swap(next);
            // Many slivers cost more than the few pixels they would save.
            if (work.empty() || work.size() > 6) break;
        }
        spans[i] = {parts.size(), work.size()};
        parts.insert(parts.end(), work.begin(), work.end());
        if (work.empty()) ++stats_.skipped;
        if (c.opaque) {
            if (cover.size() < 8) cover.push_back(dst);
            else {
                // Keep the largest covers.
                auto smallest = std::min_element(cover.begin(), cover.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
                    return long(a.w) * a.h < long(b.w) * b.h;
                });
                if (long(smallest->w) * smallest->h < long(dst.w) * dst.h) *smallest = dst;
            }
        }
    }
    for (size_t i = 0; i < commands_.size(); ++i) {
        auto [first, count] = spans[i];
        if (count) ++stats_.drawn;
        for (size_t k = first; k < first + count; ++k) {
            Execute(commands_[i], {parts[k].x, parts[k].y, parts[k].w, parts[k].h});
            stats_.pixelsDrawn += long(parts[k].w) * parts[k].h;
        }
    }
    commands_.clear();
}

void Renderer::Execute(const Command& c, const Box& box) {
    SDL_Rect part = Sdl(box);
    if (!c.texture) {
        if (c.opaque) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
            SDL_RenderFillRect(renderer_, &part);
            return;
        }
        if (SDL_Texture* plain = PlainTexture(c.color)) {
            SDL_SetTextureAlphaMod(plain, c.color.a);
            for (int y = part.y; y < part.y + part.h; y += kPlainRows) {
                int rows = std::min(kPlainRows, part.y + part.h - y);
                SDL_Rect src{0, 0, part.w, rows}, dst{part.x, y, part.w, rows};
                SDL_RenderCopy(renderer_, plain, &src, &dst);
            }
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer_, &part);
        return;
    }
    SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (!c.exact) {
        SDL_Rect src = Sdl(c.src), dst = Sdl(c.dst);
        SDL_RenderCopy(renderer_, c.texture, &src, &dst);
        return;
    }
    SDL_Rect src{c.src.x + part.x - c.dst.x, c.src.y + part.y - c.dst.y, part.w, part.h};
    SDL_RenderCopy(renderer_, c.texture, &src, &part);
}

SDL_Texture* Renderer::PlainTexture(Color color) {
    uint32_t key = (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
    auto it = plains_.find(key);
    if (it != plains_.end()) return it->second;
    SDL_Texture* t = SDL_CreateTexture(renderer_, kPlainFormat, SDL_TEXTUREACCESS_STATIC, kCanvasWidth, kPlainRows);
    if (t) {
        SDL_PixelFormat* format = SDL_AllocFormat(kPlainFormat);
        std::vector<Uint32> pixels(size_t(kCanvasWidth) * kPlainRows,
                                   format ? SDL_MapRGB(format, color.r, color.g, color.b) : 0);
        if (format) SDL_FreeFormat(format);
        SDL_UpdateTexture(t, nullptr, pixels.data(), kCanvasWidth * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    plains_[key] = t;
    return t;
}

void Renderer::FillRect(const Rect& rect, Color color) {
    if (!renderer_ || color.a == 0) return;
    SDL_Rect r = ToPixels(rect);
    Record({nullptr, {}, Edges(r.x, r.y, r.w, r.h), color, color.a == 255, true});
}

RasterWork::Request Renderer::Locate(const RasterKey& key) {
    RasterWork::Request request;
    request.key = key;
    std::string resolved = Resources::ResolveSprite(std::get<0>(key));
    request.file = Resources::PathOf(resolved);
    request.svg = resolved.size() > 4 && resolved.compare(resolved.size() - 4, 4, ".svg") == 0;
    // Refused before any work: a picture too large or too complex would hold the frame for minutes.
    request.why = DataFile::SpriteProblem(request.file);
    return request;
}

void Renderer::Report(const RasterWork::Made& made) {
    const std::string& path = std::get<0>(made.key);
    if (!made.surface && !reportedMissing_[path]) {
        reportedMissing_[path] = true;
        Log::Error("sprite \"" + path + "\" cannot be loaded: " + made.why);
    }
}

Renderer::Raster* Renderer::SpriteRaster(const std::string& path, int w, int h, uint32_t rgb) {
    if (ahead_) TakeAhead();
    RasterKey key{path, w, h, rgb};
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return &it->second;
    std::optional<RasterWork::Made> made = work_.Claim(key);
    if (!made) {
        made = RasterWork::Make(Locate(key), !headless_, 0);
        ++rasterisedOnDemand_;
    }
    Report(*made);
    return Upload(std::move(*made));
}

std::vector<Renderer::RasterKey> Renderer::SpriteKeys(const DrawList& list, bool clearToo) {
    std::vector<RasterKey> keys;
    ChooseDrawSize();
    list.ForEachSprite([&](const std::string& path, const Rect& rect, Color tint) {
        PixelSize r = RasterSize(rect);
        if (path.empty() || r.w <= 0 || r.h <= 0 || (tint.a == 0 && !clearToo)) return;
        RasterKey key{path, r.w, r.h, (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b};
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    });
    return keys;
}

std::vector<RasterWork::Request> Renderer::Missing(const DrawList& list, bool clearToo) {
    std::vector<RasterWork::Request> jobs;
    for (RasterKey& key : SpriteKeys(list, clearToo))
        if (!sprites_.count(key)) jobs.push_back(Locate(key));
    auto area = [](const RasterWork::Request& j) { return long(std::get<1>(j.key)) * std::get<2>(j.key); };
    std::stable_sort(jobs.begin(), jobs.end(), [&](const auto& a, const auto& b) { return area(a) > area(b); });
    return jobs;
}

void Renderer::KeepAll(std::vector<RasterWork::Made>& made) {
    for (RasterWork::Made& m : made) {
        Report(m);
        Upload(std::move(m));  // one made meanwhile by a draw stays as it is
    }
    made.clear();
}

void Renderer::Prepare(const DrawList& list) {
    TakeAhead();
    if (!renderer_) return;
    std::vector<RasterWork::Request> jobs;
    for (RasterWork::Request& job : Missing(list, false)) {
        // Made ahead of need (or being made): taken as it is, not made twice.
        if (std::optional<RasterWork::Made> made = work_.Claim(job.key)) {
            Report(*made);
            Upload(std::move(*made));
            continue;
        }
        jobs.push_back(std::move(job));
    }
    // Without threads to share the work, or with one picture (the draw cuts that into
    // bands), the draws rasterise them.
    if (jobs.size() < 2 || !RasterWork::Threaded()) return;
    Ahead share;
    share.jobs = std::move(jobs);
    share.linear = !headless_;
    share.Start(std::min<size_t>(share.jobs.size(), 4) - 1);  // this thread is the last
    share.Work();
    share.Join();
    rasterisedOnDemand_ += long(share.made.size());
    KeepAll(share.made);
}

void Renderer::PrepareAhead(const DrawList& list) {
    TakeAhead();
    if (!RasterWork::Threaded()) return;
    auto ahead = std::make_unique<Ahead>();
    ahead->jobs = Missing(list, true);
    if (ahead->jobs.empty()) return;
    ahead->linear = !headless_;
    ahead->Start(4);  // every thread a helper: this one goes on with the boot
    if (ahead->threads.empty()) ahead->Work();
    ahead_ = std::move(ahead);
}

void Renderer::TakeAhead() {
    if (!ahead_) return;
    std::unique_ptr<Ahead> ahead = std::move(ahead_);
    ahead->Join();
    if (renderer_) {
        KeepAll(ahead->made);
        return;
    }
    for (RasterWork::Made& m : ahead->made) SDL_FreeSurface(m.surface);  // never opened: nothing to keep them for
}

void Renderer::Prefetch(const DrawList& wanted, long keepSince) {
    if (!renderer_) return;
    std::vector<RasterKey> keys = SpriteKeys(wanted);
    // What was left behind goes: neither on show since the move nor wanted next.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        bool keep = !it->second.texture || it->second.lastUsed >= std::min(keepSince, frame_) ||
                    std::find(keys.begin(), keys.end(), it->first) != keys.end();
        if (keep) {
            ++it;
            continue;
        }
        rasterBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        it = sprites_.erase(it);
    }
    // The largest first: they are the long stalls. Only what fits beside what is kept.
    auto area = [](const RasterKey& k) { return long(std::get<1>(k)) * std::get<2>(k); };
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return area(a) > area(b); });
    std::vector<RasterWork::Request> requests;
    size_t bytes = rasterBytes_;
    for (const RasterKey& key : keys) {
        if (sprites_.count(key)) continue;
        size_t need = size_t(area(key)) * 4;
        if (bytes + need > rasterBudget_) continue;
        bytes += need;
        requests.push_back(Locate(key));
    }
    work_.Queue(std::move(requests));
}

void Renderer::PrefetchStep(bool idle) {
    if (idle) work_.Advance(kPrefetchSliceMs);
    for (RasterWork::Made& made : work_.TakeDone()) {
        // Kept only within the budget; one that cannot be made is reported when it is drawn.
        size_t bytes = made.surface ? size_t(made.surface->w) * made.surface->h * 4 : 0;
        if (!made.surface || sprites_.count(made.key) || rasterBytes_ + bytes > rasterBudget_) {
            if (made.surface) SDL_FreeSurface(made.surface);
            continue;
        }
        Upload(std::move(made));
    }
}

bool Renderer::HasRaster(const std::string& path) const {
    for (const auto& [key, raster] : sprites_)
        if (std::get<0>(key) == path && raster.texture) return true;
    return false;
}

bool Renderer::Prefetching() const { return work_.Busy(); }

void Renderer::FinishPrefetch() {
    work_.Finish();
    PrefetchStep(false);
}

Renderer::Raster* Renderer::Keep(RasterKey key, SDL_Surface* surface) {
    RasterWork::Made made;
    made.surface = RasterWork::Shape(surface, std::get<1>(key), std::get<2>(key), std::get<3>(key), !headless_, made.opaque);
    made.key = std::move(key);
    return Upload(std::move(made));
}

Renderer::Raster* Renderer::Upload(RasterWork::Made made) {
    Raster raster;
    raster.lastUsed = frame_;
    if (SDL_Surface* surface = made.surface) {
        raster.opaque = made.opaque;
        raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        raster.w = surface->w;
        raster.h = surface->h;
        if (raster.texture) raster.bytes = size_t(surface->w) * surface->h * 4;
        SDL_FreeSurface(surface);
    }
    auto [it, added] = sprites_.try_emplace(std::move(made.key), raster);
    if (!added) {
        // Only a failure is ever made again; a texture never replaces one (it would leak).
        if (it->second.texture) {
            if (raster.texture) SDL_DestroyTexture(raster.texture);
            return &it->second;
        }
        it->second = raster;
    }
    rasterBytes_ += raster.bytes;
    return &it->second;
}

// White with the rounded rectangle's coverage as alpha; drawn with the colour as modulation.
Renderer::Raster* Renderer::RoundedMask(int w, int h, int radius, uint32_t rgb) {
    // Not a file name: a path cannot start with a NUL.
    RasterKey key{std::string(1, '\0') + "rounded " + std::to_string(radius), w, h, rgb};
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return &it->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        float r = float(radius);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
            for (int x = 0; x < w; ++x) {
                // Distance beyond the corner's circle, measured at the pixel's centre.
                float px = x + 0.5f, py = y + 0.5f;
                float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
                float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                row[x * 4 + 3] = static_cast<uint8_t>(cover * 255.0f + 0.5f);
            }
        }
    }
    return Keep(key, s);
}

void Renderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (!renderer_ || color.a == 0) return;
    SDL_Rect p = ToPixels(rect);
    Box r = Placed(p.x, p.y, p.w, p.h);
    int rad = std::clamp(ScaleEdge(static_cast<int>(radius + 0.5f), drawW_, kCanvasWidth), 0, std::min(r.w, r.h) / 2);
    if (rad == 0) return FillRect(rect, color);
    if (r.w <= 0 || r.h <= 0) return;
    Raster* mask = RoundedMask(r.w, r.h, rad, (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b);
    mask->lastUsed = frame_;
    if (!mask->texture) return;
    Record({mask->texture, {0, 0, mask->w, mask->h}, {r.x, r.y, r.w, r.h}, Color{255, 255, 255, color.a}, false, true});
}

void Renderer::Evict() {
    if (rasterBytes_ <= rasterBudget_) return;
    std::vector<decltype(sprites_)::iterator> old;
    for (auto it = sprites_.begin(); it != sprites_.end(); ++it)
        if (it->second.texture && it->second.lastUsed < frame_) old.push_back(it);
    std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : old) {
        if (rasterBytes_ <= rasterBudget_) break;
        rasterBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
}

void Renderer::DropRastersUnusedSince(long mark) {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.texture && it->second.lastUsed < mark) {
            rasterBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Renderer::LoadSprite(const std::string& path, int w, int h, std::string& error) {
    std::string file = Resources::PathOf(path);
    if (std::string refused = DataFile::SpriteProblem(file); !refused.empty() && refused != "not found") {
        error = "sprite \"" + path + "\" cannot be loaded: " + refused;
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = "sprite \"" + path + "\" not found";
        return false;
    }
    bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(rw, std::max(1, w), std::max(1, h)) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) {
        error = "sprite \"" + path + "\" cannot be read: " + IMG_GetError();
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) {
    if (!renderer_ || sprite.empty() || tint.a == 0) return;
    SDL_Rect p = SpritePixels(rect);
    if (p.w <= 0 || p.h <= 0) return;
    PixelSize size = RasterSize(rect);
    Box r{ScaleEdge(p.x, drawW_, kCanvasWidth), ScaleEdge(p.y, drawH_, kCanvasHeight), size.w, size.h};
    Raster* raster = SpriteRaster(sprite.path, r.w, r.h, (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b);
    raster->lastUsed = frame_;
    if (!raster->texture) return;
    Record({raster->texture, {0, 0, raster->w, raster->h}, {r.x, r.y, r.w, r.h}, Color{255, 255, 255, tint.a},
            raster->opaque && tint.a == 255, raster->w == r.w && raster->h == r.h});
}

TTF_Font* Renderer::Font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    if (!f) Log::Error("font \"" + fontPath_ + "\" cannot be opened: " + TTF_GetError());
    fonts_[size] = f;
    return f;
}

namespace {
// The layout's view of the renderer's fonts.
class TtfMeasure : public FontMeasure {
public:
    explicit TtfMeasure(std::function<TTF_Font*(int)> font) : font_(std::move(font)) {}
    int Width(const std::string& utf8, int size) override {
        TTF_Font* f = font_(size);
        int w = 0, h = 0;
        if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    int Height(int size) override {
        TTF_Font* f = font_(size);
        return f ? TTF_FontHeight(f) : size;
    }
    int LineSkip(int size) override {
        TTF_Font* f = font_(size);
        return f ? TTF_FontLineSkip(f) : size;
    }

private:
    std::function<TTF_Font*(int)> font_;
};
}  // namespace

TextBlock Renderer::LayOutText(const std::string& text, const TextStyle& style, const Rect& rect) {
    SDL_Rect box = ToPixels(rect);
    // One font, resized, measures every size tried: shrinking must not open a font per size.
    TtfMeasure measure([this](int size) -> TTF_Font* {
        if (!measureFont_) {
            measureFont_ = TTF_OpenFont(fontPath_.c_str(), size);
            measureSize_ = size;
        }
        if (measureFont_ && measureSize_ != size && TTF_SetFontSize(measureFont_, size) == 0) measureSize_ = size;
        return measureFont_;
    });
    return TextLayout::LayOut(text, TextLayout::Scaled(style.size), box.w, box.h, style.wrap, measure);
}

void Renderer::DrawText(const std::string& text, const TextStyle& style, const Rect& rect) {
    if (!renderer_ || text.empty() || style.color.a == 0) return;
    SDL_Rect box = ToPixels(rect);
    uint32_t packed = (uint32_t(style.color.r) << 24) | (uint32_t(style.color.g) << 16) | (uint32_t(style.color.b) << 8) |
                      style.color.a;
    int size = TextLayout::Scaled(style.size);
    int shape = (style.wrap ? 1 : 0) | static_cast<int>(style.align) << 1;
    TextKey key{text, size, box.w, box.h, shape, packed, drawW_};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextBlock block = LayOutText(text, style, rect);
        TTF_Font* font = Font(block.size);
        if (!font) return;
        SDL_Color c{style.color.r, style.color.g, style.color.b, 255};
        int skip = TTF_FontLineSkip(font);
        // In the canvas's layout, SDL's blend of it is the fast one.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, block.width), std::max(1, block.height), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (!s) return;
        bool scaled = drawW_ != kCanvasWidth || drawH_ != kCanvasHeight;
        // Scaled down, clear pixels of the text's own colour keep dark fringes off its edges.
        SDL_FillRect(s, nullptr, scaled ? SDL_MapRGBA(s->format, c.r, c.g, c.b, 0) : 0);
        for (size_t i = 0; i < block.lines.size(); ++i) {
            if (block.lines[i].empty()) continue;
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, block.lines[i].c_str(), c);
            if (!line) continue;
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect at{0, static_cast<int>(i) * skip, line->w, line->h};
            if (style.align == Align::Center) at.x = (s->w - line->w) / 2;
            else if (style.align == Align::Right) at.x = s->w - line->w;
            SDL_BlitSurface(line, nullptr, s, &at);
            SDL_FreeSurface(line);
        }
        TextTexture entry{nullptr, s->w, s->h, s->w, s->h, frame_};
        if (scaled) {
            // Laid out and drawn at the canvas's size, then scaled once: the lines break where
            // they do on the canvas.
            Box shown = Placed(0, 0, s->w, s->h);
            SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (small && SDL_SoftStretchLinear(s, nullptr, small, nullptr) == 0) {
                SDL_FreeSurface(s);
                s = small;
            } else if (small) {
                SDL_FreeSurface(small);
            }
            entry.tw = s->w;
            entry.th = s->h;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        entry.texture = t;
        SDL_FreeSurface(s);
        if (!t) return;
        it = texts_.emplace(key, entry).first;
    }
    TextTexture& tt = it->second;
    tt.lastUsed = frame_;
    SDL_Rect dst{box.x, box.y, tt.w, tt.h};
    if (style.align == Align::Center) dst.x = box.x + (box.w - tt.w) / 2;
    else if (style.align == Align::Right) dst.x = box.x + box.w - tt.w;
    if (style.valign == VAlign::Middle) dst.y = box.y + (box.h - tt.h) / 2;
    else if (style.valign == VAlign::Bottom) dst.y = box.y + box.h - tt.h;
    Box at{ScaleEdge(dst.x, drawW_, kCanvasWidth), ScaleEdge(dst.y, drawH_, kCanvasHeight), tt.tw, tt.th};
    Record({tt.texture, {0, 0, tt.tw, tt.th}, at, Color{255, 255, 255, style.color.a}, false, true});
}

void Renderer::DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                           Color tint) {
    if (!renderer_ || !picture || picture->empty()) return;
    PictureTexture* found = nullptr;
    for (auto& p : pictures_)
        if (p.picture == picture.get()) found = &p;
    if (found && found->version != version) {
        // A draw recorded earlier in this frame may still use it.
        retired_.push_back(found->texture);
        found->texture = nullptr;
    }
    if (!found) {
        pictures_.push_back({picture.get(), version, nullptr, frame_});
        found = &pictures_.back();
    }
    if (!found->texture) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, picture->width,
                                           picture->height);
        if (!t) return;
        SDL_UpdateTexture(t, nullptr, picture->rgb.data(), picture->width * 3);
        found->texture = t;
        found->version = version;
    }
    found->lastUsed = frame_;
    SDL_Rect p = ToPixels(rect);
    Box r = Edges(p.x, p.y, p.w, p.h);
    Record({found->texture, {0, 0, picture->width, picture->height}, r, tint, tint.a == 255,
            picture->width == r.w && picture->height == r.h});
}

}  // namespace engine
