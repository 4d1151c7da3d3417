#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace engine {

// A horizontal slider, value 0..1; calls its bound handler whenever the value changes.
class Slider : public Component {
public:
    float value = 1.0f;
    Binding onChange;
    Color trackColor{200, 200, 200, 255};
    Color fillColor{90, 160, 230, 255};
    Color handleColor{255, 255, 255, 255};
    Sprite handle;  // drawn for the knob when set, else a square of handleColor

    // Sets the value (clamped) and calls the handler if it changed.
    void SetValue(float v);
    // Without calling the handler, as a script setting it up would.
    void SetValueWithoutNotify(float v);
    void DragTo(float canvasX);

    void Draw(DrawContext& ctx, const Rect& rect) override;
    bool TakesTaps() const override { return true; }
};

}  // namespace engine
