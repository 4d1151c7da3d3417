#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/AdTypes.h"

namespace engine {

// A rewarded video advertisement, played once. Shown, it covers the whole screen above
// everything and swallows every tap but those on its close button. Its countdown runs in
// game time (the adVideoSeconds setting); when it ends the reward is earned, and the video
// stays until it is closed. Closing before the end earns nothing.
//
// Events, in order: loaded or failed-to-load after Load; opening after Show, or
// failed-to-show when it has not loaded, was shown already, or another video is up;
// earned-reward when the countdown ends; closed when its close button is tapped.
//
// The callbacks are set by the game and run on the main loop, a frame or more after what
// caused them (see AdService); a callback may drop the ad that raised it. A dropped ad hears
// nothing more, though its video, if up, stays until closed. Neither copyable nor movable.
class RewardedAd {
public:
    enum class State { New, Loading, Loaded, FailedToLoad, Showing, Used };

    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // Raises loaded or failed-to-load. Ignored while a load is on its way; fails once the
    // ad has been shown.
    void Load(const AdRequest& request);
    void Show();

    State GetState() const { return state_; }
    bool Loaded() const { return state_ == State::Loaded; }
    const std::string& AdUnitId() const { return unit_; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void(const AdReward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

private:
    friend class AdService;
    uint64_t id_ = 0;
    std::string unit_;
    State state_ = State::New;
};

}  // namespace engine
