#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace engine {

struct Picture;

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 48;
    Color color{0, 0, 0, 255};
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    // The box is fixed by the art around it (a key, a tile, a wheel): a larger text size
    // may shrink back to fit it, but never below `size` itself.
    bool fixedBox = false;
};

// What widgets and draw hooks draw with. Rectangles are in canvas coordinates.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // A rectangle with its corners rounded (edges smoothed).
    virtual void FillRoundedRect(const Rect& rect, float radius, Color color) = 0;
    virtual void DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) = 0;
    virtual void DrawText(const std::string& text, const TextStyle& style, const Rect& rect) = 0;
    // A picture that may change: the texture is rebuilt when the version changes.
    virtual void DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                             Color tint) = 0;

    // The context of the frame being drawn, for draw hooks; null outside drawing.
    static DrawContext* Current();
    static void SetCurrent(DrawContext* context);
};

// Immediate-mode drawing for draw hooks (fades and the like).
namespace Gui {
void DrawFullScreen(const Sprite& sprite, Color tint);
void FillFullScreen(Color color);
}  // namespace Gui

}  // namespace engine
