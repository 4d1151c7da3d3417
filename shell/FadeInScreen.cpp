/*
 * Fades a full-screen black fill by lowering alpha each frame until nothing is drawn.
 */
#include "shell/FadeInScreen.h"

#include <algorithm>

#include "platform/DrawContext.h"
#include "platform/Registry.h"
#include "platform/World.h"

void FadeInScreen::OnStart() {
    alpha = 1;
    // Alpha lost per second: a speed of 2 gives 0.5, so alpha is 0.5 after one second.
    variation = 1.0f / speed;
}

void FadeInScreen::OnFrame() { alpha -= variation * engine::World::Get().Clock().delta; }

void FadeInScreen::OnDrawGui() {
    if (alpha <= 0) return;
    engine::Gui::FillFullScreen({0, 0, 0, static_cast<uint8_t>(std::min(alpha, 1.0f) * 255.0f + 0.5f)});
}

namespace {
const bool registered = engine::Script<FadeInScreen>().Field("speed", &FadeInScreen::speed).Register();
}
