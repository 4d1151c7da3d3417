#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/TextLayout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Draws the portrait canvas into an offscreen target, then letterboxes it into the window.
// Headless, there is no window: the target is still drawn, so read-back and screenshots work.
class Renderer : public DrawContext {
public:
    ~Renderer() override;
    bool Init(bool headless, int windowWidth, int windowHeight, bool vsync, std::string& error);
    void Shutdown();

    void SetVSync(bool vsync);
    void BeginFrame();
    void EndFrame();  // presents, unless headless

    // Window pixels to canvas coordinates (the letterbox is taken off).
    Vec2 WindowToCanvas(float x, float y) const;

    // Called before a read, so a frame that was not drawn yet can be.
    void SetBeforeRead(std::function<void()> beforeRead) { beforeRead_ = std::move(beforeRead); }
    // The last drawn frame, RGBA bytes, rows top to bottom.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool SaveScreenshot(const std::string& path);

    void SetFontPath(const std::string& path) { fontPath_ = path; }
    void ClearCaches();
    size_t CachedTextureCount() const { return sprites_.size() + texts_.size(); }

    void FillRect(const Rect& rect, Color color) override;
    void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) override;
    void DrawText(const std::string& text, const TextStyle& style, const Rect& rect) override;
    // How a text would be laid out in a box: wrapped, shrunk to fit, at the player's text size.
    TextBlock LayOutText(const std::string& text, const TextStyle& style, const Rect& rect);
    void DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                     Color tint) override;

    // Rasterises a sprite at a size without drawing it (the data checker loads every sprite).
    bool LoadSprite(const std::string& path, int w, int h, std::string& error);

private:
    SDL_Texture* SpriteTexture(const std::string& path, int w, int h);
    TTF_Font* Font(int size);

    bool headless_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless drawing surface
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    TTF_Font* measureFont_ = nullptr;
    int measureSize_ = 0;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> sprites_;
    std::map<std::string, bool> reportedMissing_;
    struct TextKey {
        std::string text;
        int size, boxW, boxH, shape;
        uint32_t color;
        bool operator<(const TextKey& o) const {
            return std::tie(text, size, boxW, boxH, shape, color) < std::tie(o.text, o.size, o.boxW, o.boxH, o.shape, o.color);
        }
    };
    struct TextTexture {
        SDL_Texture* texture;
        int w, h;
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
