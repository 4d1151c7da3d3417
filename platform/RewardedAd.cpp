/*
 * Takes one rewarded ad through loading and showing, reporting each outcome as an event posted to
 * AdService instead of a return value. Construction registers the object for an id, which Load and
 * Show check before doing anything and which tags their events.
 */
#include "platform/RewardedAd.h"

#include "platform/AdService.h"
#include "platform/Log.h"

namespace engine {

RewardedAd::RewardedAd(std::string adUnitId) : unit_(std::move(adUnitId)) { id_ = AdService::Register(this); }

RewardedAd::~RewardedAd() { AdService::Unregister(id_); }

void RewardedAd::Load(const AdRequest&) {
    // A Load during Loading is dropped without an event, so one pending load isn't reported twice.
    if (!AdService::Live(id_) || state_ == State::Loading) return;
    AdError error;
    if (state_ == State::Showing || state_ == State::Used) {
        error = {AdErrorCode::AlreadyUsed, "already used: this rewarded ad has been shown; create a new one"};
    } else if (AdService::CanFill(unit_, "adRewardedUnit", error)) {
        state_ = State::Loading;
        AdService::Post(AdService::EventKind::RewardedLoaded, id_);
        return;
    } else {
        // A refused fill still enters Loading, unlike the already-used case, which leaves state_
        // as it was.
        state_ = State::Loading;
    }
    Log::Debug("ads: rewarded ad \"" + unit_ + "\" failed to load: " + error.message);
    AdService::Post(AdService::EventKind::RewardedFailedToLoad, id_, error);
}

void RewardedAd::Show() {
    if (!AdService::Live(id_)) return;
    AdError error;
    // Show doesn't test state_ itself; StartVideo decides and fills in error on refusal.
    if (AdService::StartVideo(*this, error)) {
        Log::Debug("ads: rewarded ad \"" + unit_ + "\" showing");
        AdService::Post(AdService::EventKind::RewardedOpening, id_);
    } else {
        Log::Debug("ads: rewarded ad \"" + unit_ + "\" failed to show: " + error.message);
        AdService::Post(AdService::EventKind::RewardedFailedToShow, id_, error);
    }
}

}  // namespace engine
