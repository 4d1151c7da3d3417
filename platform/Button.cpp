#include "platform/Button.h"

#include <algorithm>

#include "platform/BindingCall.h"
#include "platform/DrawContext.h"
#include "platform/Image.h"

namespace engine {

namespace {
Obj g_clicking;
}

Obj Button::Clicking() { return g_clicking; }

void Button::Click() {
    if (!interactable) return;
    Obj outer = g_clicking;  // a handler may click another button
    g_clicking = object();
    TapGate* gate = object().GetComponent<TapGate>();
    if (!gate || gate->Passes()) CallBinding(onClick, object());
    g_clicking = outer;
}

void Button::Draw(DrawContext& ctx, const Rect& rect) {
    if (!pressed_) return;
    Image* image = object().GetComponent<Image>();
    if (image && !image->sprite.empty()) {
        // The sprite once more in the tint: it darkens only where the sprite is, so round and
        // rounded buttons stay round.
        ctx.DrawSprite(image->sprite, rect, pressedTint);
    } else if (image) {
        ctx.FillRect(rect, pressedTint);  // a plain colour is its rectangle
    } else {
        // A hotspot over the picture: a soft rounded patch where the finger is.
        float radius = std::min(24.0f, std::min(rect.w, rect.h) * 0.2f);
        ctx.FillRoundedRect(rect, radius, pressedTint);
    }
}

void RegisterButtonWidget() {
    Script<Button>()
                            .Field("onClick", &Button::onClick)
                            .Field("interactable", &Button::interactable)
                            .Field("pressedTint", &Button::pressedTint)
                            .Register();
}

}  // namespace engine
