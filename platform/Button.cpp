#include "platform/Button.h"

#include "platform/BindingCall.h"
#include "platform/DrawContext.h"

namespace engine {

void Button::Click() {
    if (!interactable) return;
    CallBinding(onClick, object());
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
