#include "platform/TapHighlight.h"

#include "platform/Button.h"
#include "platform/DrawContext.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace engine {
namespace TapHighlight {

namespace {
bool g_enabled = false;

void Outline(DrawContext& ctx, const Rect& r, float t, Color c) {
    ctx.FillRect({r.x, r.y, r.w, t}, c);
    ctx.FillRect({r.x, r.y + r.h - t, r.w, t}, c);
    ctx.FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    ctx.FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}
}  // namespace

void SetEnabled(bool enabled) { g_enabled = enabled; }
bool Enabled() { return g_enabled; }

void Draw(DrawContext& ctx) {
    if (!g_enabled) return;
    for (const Obj& o : World::Get().AllObjects()) {
        Button* b = o.GetComponent<Button>();
        if (!b || !b->interactable || !o.ActiveInHierarchy()) continue;
        Rect r = o.WorldRect();
        if (r.w < 8 || r.h < 8) continue;
        Vec2 c = r.Centre();
        if (Input::HitTest(c.x, c.y).control != o) continue;
        // Light inside dark, so it shows on pale and dark art alike.
        Outline(ctx, r, 3, Color{40, 30, 60, 110});
        Outline(ctx, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, 4, Color{255, 248, 220, 170});
    }
}

}  // namespace TapHighlight
}  // namespace engine
