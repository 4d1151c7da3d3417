#include "hints/HintOkManager.h"

#include "hints/AdmobManager.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

// The move on to the hints is the ad manager's, once the video has been watched and closed.
void HintOkManager::OKCleck() { AdmobManager::instance->RewardShow(); }

void HintOkManager::OnStart() {
    // A line from an earlier visit is old news.
    if (AdmobManager::instance) AdmobManager::instance->ForgetVideo();
    OnFrame();
}

void HintOkManager::OnFrame() {
    using Outcome = AdmobManager::VideoOutcome;
    Outcome outcome = AdmobManager::instance ? AdmobManager::instance->LastVideo() : Outcome::None;
    offline.SetActive(outcome == Outcome::Unavailable);
    closedEarly.SetActive(outcome == Outcome::ClosedEarly);
    message.SetActive(outcome == Outcome::None);
}

void HintOkManager::BackClick() {
    Global::instance->load = true;
    engine::World::Get().LoadScreenInBackground(Screens::Game);
}

namespace {
const bool registered = engine::Script<HintOkManager>()
                            .Field("message", &HintOkManager::message)
                            .Field("offline", &HintOkManager::offline)
                            .Field("closedEarly", &HintOkManager::closedEarly)
                            .Handler("OKCleck", &HintOkManager::OKCleck)
                            .Handler("BackClick", &HintOkManager::BackClick)
                            .Register();
}
