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

const std::vector<Band>& Bands() {
    // Opaque dark outside light: over any colour one of the two stands out by more than 3:1
    // (the darkest and lightest meet halfway at about 3.9:1), so it shows on pale and dark art.
    static const std::vector<Band> bands = {{0, 4, Color{34, 24, 52, 255}}, {4, 4, Color{255, 248, 220, 255}}};
    return bands;
}

std::vector<Obj> Outlined() {
    std::vector<Obj> out;
    std::vector<Input::TapTarget> targets = Input::TapTargets();
    for (const Input::TapTarget& t : targets) {
        Button* b = t.object.GetComponent<Button>();
        if (!b || !b->interactable) continue;
        // A tap-anywhere backdrop outlined would frame the whole place.
        if (t.rect.w < 8 || t.rect.h < 8 || t.backdrop) continue;
        Vec2 c = t.rect.Centre();
        if (Input::HitAmong(targets, c.x, c.y).control != t.object) continue;
        out.push_back(t.object);
    }
    return out;
}

void Draw(DrawContext& ctx) {
    if (!g_enabled) return;
    for (const Obj& o : Outlined()) {
        Rect r = o.WorldRect();
        for (const Band& b : Bands())
            Outline(ctx, {r.x + b.inset, r.y + b.inset, r.w - 2 * b.inset, r.h - 2 * b.inset}, b.width, b.color);
    }
}

}  // namespace TapHighlight
}  // namespace engine
