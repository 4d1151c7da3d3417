/*
 * Offers the video and shows one of three lines according to how the last one ended. The outcome
 * is kept by the ad manager and read afresh on each call; this screen holds no copy. OnFrame
 * brings the lines into step with it, and StillFor tells the engine whether they already are.
 */
#include "hints/HintOkManager.h"

#include "hints/AdmobManager.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

// The move on to the hints is the ad manager's, once the video has been watched and closed.
void HintOkManager::OKCleck() { AdmobManager::instance->RewardShow(); }

// The old outcome is forgotten first, then the frame pass is run by hand so the lines are right
// before the first frame hook.
void HintOkManager::OnStart() {
    // A line from an earlier visit is old news.
    if (AdmobManager::instance) AdmobManager::instance->ForgetVideo();
    OnFrame();
}

namespace {
// Without an ad manager the outcome counts as None, which leaves the ordinary message showing.
AdmobManager::VideoOutcome LastVideo() {
    return AdmobManager::instance ? AdmobManager::instance->LastVideo() : AdmobManager::VideoOutcome::None;
}
}  // namespace

void HintOkManager::OnFrame() {
    using Outcome = AdmobManager::VideoOutcome;
    Outcome outcome = LastVideo();
    offline.SetActive(outcome == Outcome::Unavailable);
    closedEarly.SetActive(outcome == Outcome::ClosedEarly);
    message.SetActive(outcome == Outcome::None);
}

// Tests the same three pairs that OnFrame sets. They have to change together: a pair that
// disagreed would keep the screen asking for frames without end.
bool HintOkManager::UpToDate() const {
    using Outcome = AdmobManager::VideoOutcome;
    Outcome outcome = LastVideo();
    return Showing(offline, outcome == Outcome::Unavailable) && Showing(closedEarly, outcome == Outcome::ClosedEarly) &&
           Showing(message, outcome == Outcome::None);
}

// Zero asks for another frame, in which OnFrame puts the lines right; after that the screen may
// rest.
double HintOkManager::StillFor() const { return UpToDate() ? engine::kStillForever : 0; }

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
