/*
 * Keeps the current drawing context in one shared pointer and draws canvas-sized sprites and fills
 * through it.
 */
#include "platform/DrawContext.h"

namespace engine {
namespace {
// Borrowed, not owned: clear it before the context it points to goes away.
DrawContext* g_current = nullptr;
}

DrawContext* DrawContext::Current() { return g_current; }
void DrawContext::SetCurrent(DrawContext* context) { g_current = context; }

namespace Gui {
void DrawFullScreen(const Sprite& sprite, Color tint) {
    // Without a current context the call does nothing.
    if (DrawContext* c = DrawContext::Current())
        c->DrawSprite(sprite, {0, 0, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)}, tint);
}
void FillFullScreen(Color color) {
    if (DrawContext* c = DrawContext::Current())
        c->FillRect({0, 0, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)}, color);
}
}  // namespace Gui

}  // namespace engine
