#include "platform/Button.h"

#include "platform/BindingCall.h"
#include "platform/DrawContext.h"

namespace engine {

namespace {
Obj g_clicking;
}

Obj Button::Clicking() { return g_clicking; }

void Button::Click() {
    if (!interactable) return;
    Obj outer = g_clicking;  // a handler may click another button
    g_clicking = object();
    CallBinding(onClick, object());
    g_clicking = outer;
}

void Button::Draw(DrawContext& ctx, const Rect& rect) {
    if (pressed_) ctx.FillRect(rect, pressedTint);
}

void RegisterButtonWidget() {
    Script<Button>("Button")
                            .Field("onClick", &Button::onClick)
                            .Field("interactable", &Button::interactable)
                            .Field("pressedTint", &Button::pressedTint)
                            .Register();
}

}  // namespace engine
