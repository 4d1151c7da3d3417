#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace engine {

// A component beside a button that may answer its tap itself instead of the binding (a
// close-up with nothing left in it says so and stays shut).
class TapGate : public Component {
public:
    // False when the gate answered the tap and the binding is not called.
    virtual bool Passes() = 0;
};

// Calls its bound handler when tapped. While pressed, its sprite darkens (a tint of the
// sprite itself); a button without a picture shows a rounded patch of the tint.
class Button : public Component {
public:
    Binding onClick;
    bool interactable = true;
    Color pressedTint{0, 0, 0, 70};

    void Click();
    // The button whose handler is running now (nothing outside a click): lets shared game
    // code find the panel a tap came from.
    static Obj Clicking();
    void SetPressed(bool pressed) { pressed_ = pressed; }
    bool Pressed() const { return pressed_; }

    void Draw(DrawContext& ctx, const Rect& rect) override;
    bool TakesTaps() const override { return true; }

private:
    bool pressed_ = false;
};

}  // namespace engine
