#pragma once
#include <memory>

#include "platform/BannerAd.h"
#include "platform/Component.h"
#include "platform/RewardedAd.h"

// The game's only contact with the advertisement service: the bottom banner, one rewarded
// video kept loaded for the hints, and the move to the hint screen once a video has been
// watched to its reward and closed. The first instance is kept across screens; a later copy
// stays alive but never talks to the service, so there is only ever one banner.
class AdmobManager : public engine::Component {
public:
    static AdmobManager* instance;

    std::unique_ptr<engine::BannerAd> bannerView;
    std::unique_ptr<engine::RewardedAd> rewardedAd;
    bool isReward = false;
    bool isClose = false;

    // How many times in a row a failed show is answered by showing a fresh ad at once. The
    // service answers a show before the load with another failure, so without a bound the
    // failures would chase each other every frame; past it the fresh ad is left to load.
    static constexpr int kShowRetries = 2;
    // Reachability checks of a retry routine, one second apart.
    static constexpr int kRetryChecks = 12;

    // Takes the banner away for the rest of the run (the second ending).
    void DestroyBanner();
    void RewardShow();
    // Moves the manager under an object of the current screen, so that it ends with it.
    void AdmobDestroy(engine::Obj screenObject);

    void HandleAdLoaded();
    void HandleAdFailedToLoad();
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward();

    bool BannerEnded() const { return bannerEnded_; }

    // What came of the last press of "Watch video", for the screen to say why nothing opened.
    enum class VideoOutcome { None, Unavailable, ClosedEarly };
    VideoOutcome LastVideo() const { return lastVideo_; }
    void ForgetVideo() { lastVideo_ = VideoOutcome::None; }

    ~AdmobManager() override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void RequestBanner();
    void DropBanner();
    void CreateAndLoadRewardedAd();
    engine::Routine ReloadBanner();
    engine::Routine ReloadReward();
    static bool NetworkReachable();

    bool bannerEnded_ = false;
    VideoOutcome lastVideo_ = VideoOutcome::None;
    int showRetries_ = 0;
};
