#include "hints/HintbuttonManager.h"

#include "platform/Registry.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/Screens.h"

void HintbuttonManager::Onclick_hintbutton() {
    // Progress is saved as it happens, so there is nothing to save on the way out.
    AudioManager::instance->StopSE();
    engine::World::Get().LoadScreen(Screens::HintOk);
}

namespace {
const bool registered = engine::Script<HintbuttonManager>()
                            .Handler("Onclick_hintbutton", &HintbuttonManager::Onclick_hintbutton)
                            .Register();
}
