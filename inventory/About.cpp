/*
 * Closes an item view by destroying the object this component sits on, and stops the sound effect.
 */
#include "inventory/About.h"

#include "platform/Registry.h"
#include "audio/AudioManager.h"

void About::OnClose() {
    object().Destroy();
    AudioManager::instance->StopSE();
}

namespace {
const bool registered = engine::Script<About>().Handler("OnClose", &About::OnClose).Register();
}
