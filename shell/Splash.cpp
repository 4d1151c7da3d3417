/*
 * Drives a picture's opacity from clock time and moves to sceneName once it has faded away.
 * OnCreate hides the picture but keeps its colour, OnStart turns the two durations into speeds and
 * schedules FadeOut, OnFrame moves alpha, and OnDrawGui copies it into the image.
 */
#include "shell/Splash.h"

#include <algorithm>

#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/World.h"

void Splash::OnCreate() {
    image = object().GetComponent<engine::Image>();
    if (image) color = image->color;
    alpha = 0;
    if (image) image->color.a = 0;
}

void Splash::OnStart() {
    variationIN = 1.0f / secondsIN;
    variationOUT = 1.0f / secondsOUT;
    // With the defaults 2, 2 and 1, FadeOut comes at 3 s with alpha near 1.5; falling 0.5 a
    // second, it reaches 0 about 3 s later.
    Invoke("FadeOut", secondsIN + delay);
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    // Read before the mark is set, so the first launch cannot be skipped.
    skippable = store.GetInt("launched", 0) != 0;
    if (!skippable) {
        RememberLaunch();
        store.Flush();
    }
}

void Splash::RememberLaunch() { engine::PreferenceStore::Get().SetInt("launched", 1); }

void Splash::Skip() {
    if (skippable) engine::World::Get().LoadScreen(sceneName);
}

void Splash::OnFrame() {
    float dt = engine::World::Get().Clock().delta;
    if (fadeIn) {
        alpha += variationIN * dt;
        return;
    }
    alpha -= variationOUT * dt;
    if (alpha <= 0) engine::World::Get().LoadScreen(sceneName);
}

void Splash::FadeOut() { fadeIn = false; }

void Splash::OnDrawGui() {
    if (!image) return;
    image->color = color;
    // Clamped since alpha runs past both ends: 1.5 gives 255, 0.5 gives 128.
    image->color.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

namespace {
const bool registered = engine::Script<Splash>()
                            .Field("secondsIN", &Splash::secondsIN)
                            .Field("secondsOUT", &Splash::secondsOUT)
                            .Field("delay", &Splash::delay)
                            .Field("sceneName", &Splash::sceneName)
                            .Handler("FadeOut", &Splash::FadeOut)
                            .Handler("Skip", &Splash::Skip)
                            .Register();
}
