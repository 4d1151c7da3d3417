#include "hints/HintOkManager.h"

#include "hints/AdmobManager.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

// The move on to the hints is the ad manager's, once the video has been watched and closed.
void HintOkManager::OKCleck() { AdmobManager::instance->RewardShow(); }

void HintOkManager::BackClick() {
    Global::instance->load = true;
    engine::World::Get().LoadScreenInBackground(Screens::Game);
}

namespace {
const bool registered = engine::Script<HintOkManager>("HintOkManager")
                            .Handler("OKCleck", &HintOkManager::OKCleck)
                            .Handler("BackClick", &HintOkManager::BackClick)
                            .Register();
}
