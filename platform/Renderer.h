#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/DrawList.h"
#include "platform/DrawTarget.h"
#include "platform/OcclusionQueue.h"
#include "platform/RasterCache.h"
#include "platform/RenderWindow.h"
#include "platform/TextLayout.h"
#include "platform/TextRaster.h"

struct SDL_Texture;

namespace engine {

// Draws the portrait canvas into an offscreen target, then letterboxes it into the window.
// Headless, there is no window: the target is still drawn, so read-back and screenshots work.
// A window smaller than the canvas gets a target of its own size: sprites are rasterised at
// the size they show, and the present is a plain copy. A read still gets the whole canvas.
// A frame's draws are recorded and culled (OcclusionQueue), sprites and texts drawn from
// their caches (RasterCache, TextRaster).
class Renderer : public DrawContext {
public:
    Renderer();
    ~Renderer() override;
    // Headless (and in the browser) this opens the renderer at once. In a window it only
    // notes the size: Open brings up the video system, the window and its renderer, so that
    // the first screen's pictures can be rasterised meanwhile (PrepareAhead).
    bool Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error);
    bool Open(std::string& error);
    bool IsOpen() const { return window_.Sdl() != nullptr; }
    void Shutdown();

    void SetVSync(bool vsync);
    void BeginFrame();
    void EndFrame();  // presents, unless headless

    // A page's window sized in device pixels keeps the canvas's size as laid out (the browser
    // resizes nothing itself then). Call once a frame, before its events.
    void FollowPage();
    // Window pixels to canvas coordinates (the letterbox is taken off).
    Vec2 WindowToCanvas(float x, float y) const;
    Vec2 FractionToCanvas(float fx, float fy) const;

    // Called before a read, so a frame that was not drawn yet can be.
    void SetBeforeRead(std::function<void()> beforeRead) { beforeRead_ = std::move(beforeRead); }
    // The picture a read draws again at the canvas's size when the window shows it smaller.
    void SetPicture(const DrawList* shown) { picture_ = shown; }
    const DrawList* ShownPicture() const { return picture_; }
    // The last drawn frame at the canvas's size, RGBA bytes, rows top to bottom.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool SaveScreenshot(const std::string& path);

    void SetFontPath(const std::string& path) { texts_.SetFontPath(path); }
    void ClearCaches();
    size_t CachedTextureCount() const { return rasters_.Count() + texts_.Count(); }

    // Sprite rasters are kept up to a byte budget; beyond it, the least recently drawn go
    // at the end of a frame (never one drawn in that frame).
    void SetRasterBudget(size_t bytes) { rasters_.SetBudget(bytes); }
    size_t RasterBytes() const { return rasters_.Bytes(); }
    // Rasters not drawn since the mark go (a place that was left); the mark is a DrawMark().
    long DrawMark() const { return frame_; }
    void DropRastersUnusedSince(long mark);

    // The pixels a sprite shown at rect is rasterised at, on the target being drawn (the
    // window's scale): a raster of another size is a different raster.
    using PixelSize = engine::PixelSize;
    PixelSize RasterSize(const Rect& rect) const { return target_.RasterSize(rect); }
    // The size frames are drawn at: the canvas's, or a smaller window's letterbox.
    PixelSize DrawSize() const { return {target_.w, target_.h}; }

    // What the last frame drew, for tests and benchmarks: draws recorded, and those (or the
    // parts of them) that were skipped because an opaque draw above covered them.
    using FrameStats = OcclusionQueue::Stats;
    const FrameStats& LastFrame() const { return queue_.LastFrame(); }

    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) override;
    void DrawText(const std::string& text, const TextStyle& style, const Rect& rect) override;
    // How a text would be laid out in a box: wrapped, shrunk to fit, at the player's text size.
    TextBlock LayOutText(const std::string& text, const TextStyle& style, const Rect& rect);
    void DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                     Color tint) override;

    // Rasterises at once, on several threads, the sprites of a frame about to be drawn that
    // are not cached yet (a new place's pictures): its first frame waits for the slowest of
    // them rather than for each in turn.
    void Prepare(const DrawList& list);
    // Starts rasterising them on other threads and returns; the next Prepare (or any draw
    // of a sprite) takes what they made. Nothing happens where there are no threads.
    void PrepareAhead(const DrawList& list);

    // Rasterises ahead of need what the list would draw (the places one move away), in the
    // background, largest first and only within the budget; what is neither on show since
    // `keepSince` (a DrawMark()) nor wanted goes now. A later frame that draws them finds
    // them made. Replaces the last such list.
    void Prefetch(const DrawList& wanted, long keepSince);
    // Once a frame: takes in what was made; idle (nothing drawn) and without threads, works
    // on the rest for a slice of the frame.
    void PrefetchStep(bool idle);
    // The player moved on: what was wanted next is no longer begun (it would compete with
    // the new place's own first frame).
    void WithdrawPrefetch() { rasters_.Withdraw(); }
    bool Prefetching() const;
    // Whether some raster of the sprite is kept (for tests).
    bool HasRaster(const std::string& path) const;
    // Sprites rasterised because a frame drew them before they were made (a running count).
    long RasterisedOnDemand() const { return rasters_.RasterisedOnDemand(); }
    void FinishPrefetch();  // for tests and benchmarks

    // Rasterises a sprite at a size without drawing it (the data checker loads every sprite).
    bool LoadSprite(const std::string& path, int w, int h, std::string& error);

private:
    void ChooseDrawSize() { window_.ChooseDrawSize(fullSize_, target_); }

    RenderWindow window_;
    DrawTarget target_;      // the canvas_'s size
    bool fullSize_ = false;  // drawing the canvas's own size for a read
    SDL_Texture* readCanvas_ = nullptr;
    const DrawList* picture_ = nullptr;
    long frame_ = 0;
    RasterCache rasters_{window_, target_, frame_, [this] { ChooseDrawSize(); }};
    TextRaster texts_{window_, target_, frame_};
    OcclusionQueue queue_;
    std::vector<SDL_Texture*> retired_;
    struct PictureTexture {
        const Picture* picture;
        uint64_t version;
        SDL_Texture* texture;
        long lastUsed;
    };
    std::vector<PictureTexture> pictures_;
    std::function<void()> beforeRead_;
};

}  // namespace engine
