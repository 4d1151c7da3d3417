/*
 * Records a frame's draws in canvas coordinates and flushes them to SDL together at the frame's
 * end. Until the window's renderer is open, the draw calls return at once. BeginFrame picks the
 * target and empties the queue, the draw methods fetch a cached texture, stamp it with the frame
 * number and record it, and EndFrame flushes, frees what has gone stale and presents. ReadFrame
 * runs the same path again at full canvas size when the frame on show is smaller. The target size
 * and the frame number are shared by reference with the raster and text caches.
 */
#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/DataFile.h"
#include "platform/Picture.h"
#include "platform/Resources.h"
#include "platform/StartupTrace.h"
#include "platform/SvgRaster.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error) {
    window_.Configure(headless, windowWidth, windowHeight, vsync);
    rasters_.SetLinear(!headless);
#if defined(__GLIBC__)
    // Rasters are large and come and go with the places; left to itself, glibc raises its
    // mmap threshold after the first such free and keeps the later ones on a heap that never
    // shrinks (the process grew far past the raster budget).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // SDL_ttf counts its initialisations, so where fonts are already up this does not add another
    // one.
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

bool Renderer::Open(std::string& error) { return window_.Open(error); }

// Recorded draws hold raw pointers to the textures destroyed here, so the queue has to be emptied
// with them. Fonts are left open; only Shutdown closes those.
void Renderer::ClearCaches() {
    rasters_.Clear();
    texts_.ClearTextures();
    for (auto& p : pictures_) SDL_DestroyTexture(p.texture);
    pictures_.clear();
    queue_.ClearPlains();
    queue_.Clear();
}

// Textures go before the window closes: SDL frees a renderer's textures along with the renderer,
// and the pointers kept here would then dangle. The destructor comes through here as well, even
// after an explicit call, which is why readCanvas_ is reset.
void Renderer::Shutdown() {
    if (readCanvas_) SDL_DestroyTexture(readCanvas_);
    readCanvas_ = nullptr;
    ClearCaches();
    texts_.CloseFonts();
    window_.Close();
}

void Renderer::SetVSync(bool vsync) { window_.SetVSync(vsync); }

void Renderer::BeginFrame() {
    SDL_Renderer* renderer = window_.Sdl();
    if (!renderer) return;
    ChooseDrawSize();
    // A reference to the window's own pointer, so assigning a resized canvas below replaces the
    // one that is presented.
    SDL_Texture*& canvas = window_.Canvas();
    SDL_Texture* target = canvas;
    if (fullSize_) {
        if (!readCanvas_)
            readCanvas_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kCanvasWidth,
                                            kCanvasHeight);
        target = readCanvas_;
    } else {
        // The frame goes to the window as it is; rasters are made again at the new size.
        int w = 0, h = 0;
        if (canvas) SDL_QueryTexture(canvas, nullptr, nullptr, &w, &h);
        if (w != target_.w || h != target_.h) {
            SDL_Texture* resized =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, target_.w, target_.h);
            // The old canvas is destroyed only once its replacement exists. If SDL cannot make
            // one, target_ goes back to the old canvas's size, so draws are placed for the texture
            // they really land on.
            if (resized) {
                if (canvas) SDL_DestroyTexture(canvas);
                canvas = resized;
            } else {
                target_.w = w;
                target_.h = h;
            }
        }
        target = canvas;
        // Not counted for a read's frame, so the rasters on show stay as recently used as its own.
        ++frame_;
    }
    SDL_SetRenderTarget(renderer, target);
    queue_.Clear();
    // The clear is a draw like any other, so a full-screen picture above skips it.
    FillRect({0, 0, float(kCanvasWidth), float(kCanvasHeight)}, Color{0, 0, 0, 255});
    DrawContext::SetCurrent(this);
}

void Renderer::EndFrame() {
    DrawContext::SetCurrent(nullptr);
    if (!window_.Sdl()) return;
    // The flush comes before anything is freed, because recorded draws may still point at retired
    // textures and at rasters that Evict is about to drop.
    queue_.Flush(window_.Sdl());
    StartupTrace::Mark("drawn");
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    rasters_.Evict();
    // Stale texts and pictures are looked for only on every 120th frame, so a picture stays for
    // 121 to 240 frames after its last draw. One last used at frame 119 is 121 old at frame 240
    // and goes; one from frame 120 is just 120 old then, and goes at 360.
    if (frame_ % 120 == 0) {
        texts_.Expire();
        pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(),
                                       [this](const PictureTexture& p) {
                                           if (frame_ - p.lastUsed <= 120) return false;
                                           SDL_DestroyTexture(p.texture);
                                           return true;
                                       }),
                        pictures_.end());
    }
    // A read's frame went to readCanvas_ and left the window's canvas as it was, so there is
    // nothing new to show.
    if (window_.Headless() || fullSize_) return;
    window_.Present();
}

void Renderer::FollowPage() { window_.FollowPage(); }

Vec2 Renderer::WindowToCanvas(float x, float y) const { return window_.WindowToCanvas(x, y); }

Vec2 Renderer::FractionToCanvas(float fx, float fy) const { return window_.FractionToCanvas(fx, fy); }

bool Renderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Renderer* renderer = window_.Sdl();
    if (!renderer) return false;
    // The callback may draw a whole frame, which can replace the canvas and change target_, so the
    // source and the size are looked up only after it.
    if (beforeRead_) beforeRead_();
    SDL_Texture* source = window_.Canvas();
    width = target_.w;
    height = target_.h;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (target_.Scaled() && picture_) {
        // The window shows a smaller picture; a photograph or a screenshot is of the canvas.
        PixelSize shown = DrawSize();
        // Set before Prepare, because the raster cache was given ChooseDrawSize as a callback and
        // that reads fullSize_. Rasters are then made at the size the replay will ask for.
        fullSize_ = true;
        Prepare(*picture_);
        BeginFrame();
        picture_->Replay(*this);
        EndFrame();
        fullSize_ = false;
        source = readCanvas_;
        width = kCanvasWidth;
        height = kCanvasHeight;
        // BeginFrame left target_ at the canvas's size. The shown size is put back so that
        // DrawSize and RasterSize answer for the window again.
        target_.w = shown.w;
        target_.h = shown.h;
    }
    SDL_SetRenderTarget(renderer, source);
    // Four bytes a pixel with no padding, hence rows of width * 4 below. The cast makes the
    // product a size_t before it could overflow an int.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    int rc = source ? SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) : -1;
    SDL_SetRenderTarget(renderer, previous);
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
    // The surface borrows the bytes in rgba instead of copying them, so the vector has to outlive
    // it. Freeing the surface leaves the bytes alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

void Renderer::FillRect(const Rect& rect, Color color) {
    if (!window_.Sdl() || color.a == 0) return;
    PixelBox r = ToPixels(rect);
    // Only alpha 255 is recorded as opaque, which lets the fill hide what lies beneath it; at 254
    // the draws below are still needed.
    queue_.Record({nullptr, {}, target_.Edges(r.x, r.y, r.w, r.h), color, color.a == 255, true}, target_);
}

void Renderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (!window_.Sdl() || color.a == 0) return;
    PixelBox p = ToPixels(rect);
    PixelBox r = target_.Placed(p.x, p.y, p.w, p.h);
    // Rounded to a whole pixel, scaled to the target, then held to half the shorter side: 7.6
    // becomes 8 before scaling, and a box of 20 by 10 on the target allows at most 5. A radius of
    // 0 needs no mask and is drawn as a plain rectangle.
    int rad = std::clamp(ScaleEdge(static_cast<int>(radius + 0.5f), target_.w, kCanvasWidth), 0, std::min(r.w, r.h) / 2);
    if (rad == 0) return FillRect(rect, color);
    if (r.w <= 0 || r.h <= 0) return;
    // The mask is asked for in the fill's colour, packed as red, green, blue (255, 128, 0 gives
    // 0xFF8000). The draw itself then tints with white and adds only the alpha, so a fade needs no
    // new mask for each step.
    RasterCache::Raster* mask =
        rasters_.RoundedMask(r.w, r.h, rad, (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b);
    mask->lastUsed = frame_;
    if (!mask->texture) return;
    queue_.Record({mask->texture, {0, 0, mask->w, mask->h}, {r.x, r.y, r.w, r.h}, Color{255, 255, 255, color.a}, false, true},
                  target_);
}

void Renderer::DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) {
    if (!window_.Sdl() || sprite.empty() || tint.a == 0) return;
    PixelBox p = SpritePixels(rect);
    if (p.w <= 0 || p.h <= 0) return;
    PixelSize size = RasterSize(rect);
    // Only the corner is scaled here. The size is the one RasterSize reports, so a caller asking
    // for it gets the size really used.
    PixelBox r{ScaleEdge(p.x, target_.w, kCanvasWidth), ScaleEdge(p.y, target_.h, kCanvasHeight), size.w, size.h};
    RasterCache::Raster* raster =
        rasters_.Sprite(sprite.path, r.w, r.h, (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b);
    raster->lastUsed = frame_;
    if (!raster->texture) return;
    // Opaque takes both a raster without holes and a tint of alpha 255. The last flag tells
    // whether the raster fits its box pixel for pixel.
    queue_.Record({raster->texture, {0, 0, raster->w, raster->h}, {r.x, r.y, r.w, r.h}, Color{255, 255, 255, tint.a},
                   raster->opaque && tint.a == 255, raster->w == r.w && raster->h == r.h},
                  target_);
}

TextBlock Renderer::LayOutText(const std::string& text, const TextStyle& style, const Rect& rect) {
    return texts_.LayOut(text, style, rect);
}

void Renderer::DrawText(const std::string& text, const TextStyle& style, const Rect& rect) {
    if (!window_.Sdl() || text.empty() || style.color.a == 0) return;
    texts_.Draw(text, style, rect, queue_);
}

// Textures are found by the picture's address, and the version tells whether the pixels have
// changed since the upload. A new version gets a new texture, because updating the old one would
// also change a draw already recorded in this frame.
void Renderer::DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                           Color tint) {
    if (!window_.Sdl() || !picture || picture->empty()) return;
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
        // Taken after the push, which may move the vector's elements and leave an earlier pointer
        // dangling.
        found = &pictures_.back();
    }
    if (!found->texture) {
        SDL_Texture* t = SDL_CreateTexture(window_.Sdl(), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, picture->width,
                                           picture->height);
        if (!t) return;
        // Rows are packed RGB with no padding, so a picture 100 pixels wide has rows of 300 bytes.
        SDL_UpdateTexture(t, nullptr, picture->rgb.data(), picture->width * 3);
        found->texture = t;
        found->version = version;
    }
    found->lastUsed = frame_;
    PixelBox p = ToPixels(rect);
    PixelBox r = target_.Edges(p.x, p.y, p.w, p.h);
    queue_.Record({found->texture, {0, 0, picture->width, picture->height}, r, tint, tint.a == 255,
                   picture->width == r.w && picture->height == r.h},
                  target_);
}

void Renderer::Prepare(const DrawList& list) { rasters_.Prepare(list); }
void Renderer::PrepareAhead(const DrawList& list) { rasters_.PrepareAhead(list); }
void Renderer::Prefetch(const DrawList& wanted, long keepSince) { rasters_.Prefetch(wanted, keepSince); }
void Renderer::PrefetchStep(bool idle) { rasters_.PrefetchStep(idle); }
bool Renderer::Prefetching() const { return rasters_.Prefetching(); }
bool Renderer::HasRaster(const std::string& path) const { return rasters_.HasRaster(path); }
void Renderer::FinishPrefetch() { rasters_.FinishPrefetch(); }
void Renderer::DropRastersUnusedSince(long mark) { rasters_.DropUnusedSince(mark); }

bool Renderer::LoadSprite(const std::string& path, int w, int h, std::string& error) {
    std::string file = Resources::PathOf(path);
    // "not found" is let through, so that the loading below reports a missing file in its own
    // words.
    if (std::string refused = DataFile::SpriteProblem(file); !refused.empty() && refused != "not found") {
        error = "sprite \"" + path + "\" cannot be loaded: " + refused;
        return false;
    }
    bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (svg) {
        // Through the frames' own rasteriser, so the check meets the same cost bound a frame does.
        SDL_Surface* made = SvgRaster::Load(file, std::max(1, w), std::max(1, h), error);
        if (!made) error = "sprite \"" + path + "\" cannot be loaded: " + error;
        SvgRaster::Free(made);
        return made != nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = "sprite \"" + path + "\" not found";
        return false;
    }
    // The 0 leaves the stream open, so it is closed here whether or not the image could be read.
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) {
        error = "sprite \"" + path + "\" cannot be read: " + IMG_GetError();
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine
