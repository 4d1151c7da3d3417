#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/DrawList.h"
#include "platform/RasterWork.h"
#include "platform/TextLayout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Draws the portrait canvas into an offscreen target, then letterboxes it into the window.
// Headless, there is no window: the target is still drawn, so read-back and screenshots work.
// A window smaller than the canvas gets a target of its own size: sprites are rasterised at
// the size they show, and the present is a plain copy. A read still gets the whole canvas.
//
// A frame's draws are recorded and run at its end, so that what a later opaque draw covers
// is never drawn: software drawing is paid per pixel. Opaque draws do not blend, and a
// translucent fill is a copy of a cached plain texture (SDL's blended fill is per pixel
// and several times slower).
class Renderer : public DrawContext {
public:
    Renderer();
    ~Renderer() override;
    // Headless (and in the browser) this opens the renderer at once. In a window it only
    // notes the size: Open brings up the video system, the window and its renderer, so that
    // the first screen's pictures can be rasterised meanwhile (PrepareAhead).
    bool Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error);
    bool Open(std::string& error);
    bool IsOpen() const { return renderer_ != nullptr; }
    void Shutdown();

    void SetVSync(bool vsync);
    void BeginFrame();
    void EndFrame();  // presents, unless headless

    // A page's window sized in device pixels keeps the canvas's size as laid out (the browser
    // resizes nothing itself then). Call once a frame, before its events.
    void FollowPage();
    // Window pixels to canvas coordinates (the letterbox is taken off).
    Vec2 WindowToCanvas(float x, float y) const;

    // Called before a read, so a frame that was not drawn yet can be.
    void SetBeforeRead(std::function<void()> beforeRead) { beforeRead_ = std::move(beforeRead); }
    // The picture a read draws again at the canvas's size when the window shows it smaller.
    void SetPicture(const DrawList* shown) { picture_ = shown; }
    // The last drawn frame at the canvas's size, RGBA bytes, rows top to bottom.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool SaveScreenshot(const std::string& path);

    void SetFontPath(const std::string& path) { fontPath_ = path; }
    void ClearCaches();
    size_t CachedTextureCount() const { return sprites_.size() + texts_.size(); }

    // Sprite rasters are kept up to a byte budget; beyond it, the least recently drawn go
    // at the end of a frame (never one drawn in that frame).
    void SetRasterBudget(size_t bytes) { rasterBudget_ = bytes; }
    size_t RasterBytes() const { return rasterBytes_; }
    // Rasters not drawn since the mark go (a place that was left); the mark is a DrawMark().
    long DrawMark() const { return frame_; }
    void DropRastersUnusedSince(long mark);

    // The pixels a sprite shown at rect is rasterised at, on the target being drawn (the
    // window's scale): a raster of another size is a different raster.
    struct PixelSize {
        int w = 0, h = 0;
    };
    PixelSize RasterSize(const Rect& rect) const;
    // The size frames are drawn at: the canvas's, or a smaller window's letterbox.
    PixelSize DrawSize() const { return {drawW_, drawH_}; }

    // What the last frame drew, for tests and benchmarks: draws recorded, and those (or the
    // parts of them) that were skipped because an opaque draw above covered them.
    struct FrameStats {
        int recorded = 0, drawn = 0, skipped = 0;
        long pixelsDrawn = 0;
    };
    const FrameStats& LastFrame() const { return stats_; }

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
    void WithdrawPrefetch() { work_.Withdraw(); }
    bool Prefetching() const;
    // Whether some raster of the sprite is kept (for tests).
    bool HasRaster(const std::string& path) const;
    // Sprites rasterised because a frame drew them before they were made (a running count).
    long RasterisedOnDemand() const { return rasterisedOnDemand_; }
    void FinishPrefetch();  // for tests and benchmarks

    // Rasterises a sprite at a size without drawing it (the data checker loads every sprite).
    bool LoadSprite(const std::string& path, int w, int h, std::string& error);

private:
    struct Raster {
        SDL_Texture* texture = nullptr;  // null: the sprite cannot be loaded (reported once)
        int w = 0, h = 0;
        size_t bytes = 0;
        bool opaque = false;  // every pixel fully opaque
        long lastUsed = 0;
    };
    struct Box {
        int x, y, w, h;
    };
    // One draw of the frame: a fill (no texture) or a copy of (part of) a texture.
    struct Command {
        SDL_Texture* texture;
        Box src, dst;
        Color color;  // the fill, or the copy's colour and alpha modulation
        bool opaque;  // covers all of dst with opaque pixels
        bool exact;   // unscaled, so any part of it can be drawn alone
    };
    // A sprite's raster at exactly w x h, its colour already multiplied by rgb (0xRRGGBB):
    // SDL's copies that scale or modulate are several times slower than plain ones.
    using RasterKey = RasterWork::Key;
    Raster* SpriteRaster(const std::string& path, int w, int h, uint32_t rgb);
    // The rasters a list draws, each once, keyed as its draws will ask for them; clear ones
    // too if asked (a picture fading in is clear at first).
    std::vector<RasterKey> SpriteKeys(const DrawList& list, bool clearToo = false);
    // Where a sprite's file is and whether it may be read (made on any thread after).
    static RasterWork::Request Locate(const RasterKey& key);
    void Report(const RasterWork::Made& made);
    // The list's sprites not cached yet, largest first.
    std::vector<RasterWork::Request> Missing(const DrawList& list, bool clearToo);
    void KeepAll(std::vector<RasterWork::Made>& made);
    struct Ahead;
    void TakeAhead();
    Raster* RoundedMask(int w, int h, int radius, uint32_t rgb);
    void ChooseDrawSize();
    // Canvas pixels to target pixels: a fill's edges, or where a raster of its own size goes.
    Box Edges(int x, int y, int w, int h) const;
    Box Placed(int x, int y, int w, int h) const;
    Raster* Keep(RasterKey key, SDL_Surface* surface);
    Raster* Upload(RasterWork::Made made);
    SDL_Texture* PlainTexture(Color color);
    TTF_Font* Font(int size);
    void Record(Command command);
    void Flush();
    void Execute(const Command& c, const Box& part);
    void Evict();

    bool headless_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool pagePixels_ = false;  // a page's software frame: the window is in device pixels
    bool vsync_ = true;
    std::unique_ptr<Ahead> ahead_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    int drawW_ = kCanvasWidth, drawH_ = kCanvasHeight;  // canvas_'s size
    bool fullSize_ = false;  // drawing the canvas's own size for a read
    SDL_Texture* readCanvas_ = nullptr;
    const DrawList* picture_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless drawing surface
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    TTF_Font* measureFont_ = nullptr;
    int measureSize_ = 0;
    std::map<RasterKey, Raster> sprites_;
    size_t rasterBytes_ = 0;
    size_t rasterBudget_ = 64u << 20;
    RasterWork work_;
    long rasterisedOnDemand_ = 0;
    // Without threads, the part of an idle frame given to rasterising ahead.
    static constexpr double kPrefetchSliceMs = 8;
    std::map<uint32_t, SDL_Texture*> plains_;
    std::vector<Command> commands_;
    std::vector<SDL_Texture*> retired_;
    FrameStats stats_;
    std::map<std::string, bool> reportedMissing_;
    struct TextKey {
        std::string text;
        int size, boxW, boxH, shape;
        uint32_t color;
        int drawW;  // the target's scale
        bool operator<(const TextKey& o) const {
            return std::tie(text, size, boxW, boxH, shape, color, drawW) <
                   std::tie(o.text, o.size, o.boxW, o.boxH, o.shape, o.color, o.drawW);
        }
    };
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;    // laid out, in canvas pixels
        int tw, th;  // the texture's own, scaled to the target
        long lastUsed;
    };
    std::map<TextKey, TextTexture> texts_;
    struct PictureTexture {
        const Picture* picture;
        uint64_t version;
        SDL_Texture* texture;
        long lastUsed;
    };
    std::vector<PictureTexture> pictures_;
    long frame_ = 0;
    std::function<void()> beforeRead_;
};

}  // namespace engine
