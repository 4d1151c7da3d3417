/*
 * Keeps a value between 0 and 1, calls the bound handler when it changes, and draws the track, its
 * filled part and the knob from it. A drag goes through DragTo to SetValue, which clamps before
 * comparing, so pulling on past an end makes no further calls.
 */
#include "platform/Slider.h"

#include <algorithm>

#include "platform/BindingCall.h"
#include "platform/DrawContext.h"

namespace engine {

void Slider::SetValueWithoutNotify(float v) { value = std::clamp(v, 0.0f, 1.0f); }

void Slider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    if (value != before) CallBinding(onChange, object(), value);
}

void Slider::DragTo(float canvasX) {
    Rect r = object().WorldRect();
    if (r.w <= 0) return;
    // With r.x 100 and r.w 200, a canvasX of 150 gives 0.25, and 350 gives 1.25, which is clamped
    // to 1.
    SetValue((canvasX - r.x) / r.w);
}

void Slider::Draw(DrawContext& ctx, const Rect& rect) {
    float trackH = std::max(8.0f, rect.h * 0.25f);
    Rect track{rect.x, rect.y + (rect.h - trackH) / 2, rect.w, trackH};
    ctx.FillRect(track, trackColor);
    ctx.FillRect({track.x, track.y, track.w * value, track.h}, fillColor);
    float knob = rect.h;
    // Centred on the value, so at 0 or 1 half the knob overhangs the track.
    Rect knobRect{rect.x + rect.w * value - knob / 2, rect.y, knob, knob};
    if (handle.empty()) ctx.FillRect(knobRect, handleColor);
    else ctx.DrawSprite(handle, knobRect, {255, 255, 255, 255});
}

void RegisterSliderWidget() {
    Script<Slider>()
                            .Field("value", &Slider::value)
                            .Field("onChange", &Slider::onChange)
                            .Field("trackColor", &Slider::trackColor)
                            .Field("fillColor", &Slider::fillColor)
                            .Field("handleColor", &Slider::handleColor)
                            .Field("handle", &Slider::handle)
                            .Register();
}

}  // namespace engine
