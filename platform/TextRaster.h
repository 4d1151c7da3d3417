#pragma once
#include <map>
#include <vector>
#include <string>
#include <tuple>

#include "platform/DrawContext.h"
#include "platform/DrawTarget.h"
#include "platform/OcclusionQueue.h"
#include "platform/TextLayout.h"

struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class RenderWindow;

// Texts laid out in their boxes and drawn as cached textures, one per text, box, style and
// target scale.
class TextRaster {
public:
    TextRaster(const RenderWindow& window, const DrawTarget& target, const long& frame);
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    void SetFontPath(const std::string& path) { fontPath_ = path; }
    // How a text would be laid out in a box: wrapped, shrunk to fit, at the player's text size.
    TextBlock LayOut(const std::string& text, const TextStyle& style, const Rect& rect);
    // Records the text's draw, making its texture if it has none yet.
    void Draw(const std::string& text, const TextStyle& style, const Rect& rect, OcclusionQueue& queue);
    // Textures not drawn for a while go, so a changing label cannot grow the cache.
    void Expire();
    void ClearTextures();
    void CloseFonts();
    size_t Count() const { return texts_.size(); }

private:
    TTF_Font* Font(int size);

    struct Key {
        std::string text;
        int size, boxW, boxH, shape;
        uint32_t color;
        int drawW;  // the target's scale
        bool operator<(const Key& o) const {
            return std::tie(text, size, boxW, boxH, shape, color, drawW) <
                   std::tie(o.text, o.size, o.boxW, o.boxH, o.shape, o.color, o.drawW);
        }
    };
    struct Texture {
        SDL_Texture* texture;
        int w, h;        // laid out, in canvas pixels
        int padX, padY;  // how far the ink reaches left of and above the laid-out block
        int sw, sh;      // the ink's, in canvas pixels
        int tw, th;      // the texture's own, scaled to the target
        long lastUsed;
    };

    const RenderWindow& window_;
    const DrawTarget& target_;
    const long& frame_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    TTF_Font* measureFont_ = nullptr;
    int measureSize_ = 0;
    std::map<Key, Texture> texts_;
};

}  // namespace engine
