/*
 * Keeps one banner and one rewarded video in supply and turns the service's callbacks into state
 * the game can read. Callbacks mostly set flags or start a reload; OnFrame picks up the reward and
 * close flags and changes the screen. A failed load starts a routine that checks the network once
 * a second and asks again when it is there. The objects share the static instance, and only the
 * one it points to starts requests from OnStart.
 */
#include "hints/AdmobManager.h"

#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "shell/Screens.h"

using engine::Log;

AdmobManager* AdmobManager::instance = nullptr;

AdmobManager::~AdmobManager() {
    // A later copy that dies leaves the pointer to the kept manager alone. When the kept one dies
    // the pointer is free, and the next manager created takes its place.
    if (instance == this) instance = nullptr;
}

void AdmobManager::OnCreate() {
    if (instance) return;
    instance = this;
    object().KeepAcrossScreens();
}

void AdmobManager::OnStart() {
    // A copy from a later load of a screen would put a second banner under the first, and
    // that one would outlive the second ending: only the kept instance asks for ads.
    if (instance != this) return;
    // The completion callback is empty: both requests below are made without waiting for it.
    engine::AdService::Initialize([] {});
    RequestBanner();
    CreateAndLoadRewardedAd();
}

void AdmobManager::OnFrame() {
    // The service may report reward and close in either order, so the move waits for both flags.
    // Lowering them together makes one pair load the screen once.
    if (isReward && isClose) {
        isReward = false;
        isClose = false;
        engine::World::Get().LoadScreenInBackground(Screens::Hint);
    }
}

// Shared by replacing and ending the banner, so it leaves bannerEnded_ alone; only DestroyBanner
// raises that.
void AdmobManager::DropBanner() {
    if (!bannerView) return;
    bannerView->Hide();
    bannerView->Destroy();
}

void AdmobManager::DestroyBanner() {
    DropBanner();
    // A retry still waiting for the network must not bring it back.
    bannerEnded_ = true;
}

void AdmobManager::RequestBanner() {
    if (bannerEnded_) return;
    DropBanner();
    bannerView = std::make_unique<engine::BannerAd>(
        engine::AdService::BannerUnitId(), engine::AdSize::AnchoredAdaptivePortrait(engine::kCanvasWidth),
        engine::AdPosition::Bottom);
    // The callbacks are attached before Load, so an early answer finds them in place.
    bannerView->OnAdLoaded = [this] { HandleAdLoaded(); };
    bannerView->OnAdFailedToLoad = [this](const engine::AdError&) { HandleAdFailedToLoad(); };
    bannerView->OnAdOpening = [this] { HandleAdOpened(); };
    bannerView->OnAdClosed = [this] { HandleAdClosed(); };
    bannerView->Load(engine::AdRequest{});
}

void AdmobManager::CreateAndLoadRewardedAd() {
    // A video on screen keeps its ad: replaced, it would be dropped with its reward and close,
    // and its close loads the next one anyway.
    if (rewardedAd && rewardedAd->GetState() == engine::RewardedAd::State::Showing) return;
    rewardedAd = std::make_unique<engine::RewardedAd>(engine::AdService::RewardedUnitId());
    rewardedAd->OnAdLoaded = [this] { HandleRewardedAdLoaded(); };
    rewardedAd->OnAdFailedToLoad = [this](const engine::AdError&) { HandleRewardedAdFailedToLoad(); };
    rewardedAd->OnAdOpening = [this] { HandleRewardedAdOpening(); };
    rewardedAd->OnAdFailedToShow = [this](const engine::AdError&) { HandleRewardedAdFailedToShow(); };
    rewardedAd->OnUserEarnedReward = [this](const engine::AdReward&) { HandleUserEarnedReward(); };
    rewardedAd->OnAdClosed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->Load(engine::AdRequest{});
}

void AdmobManager::RewardShow() {
    // Each press starts with a full allowance of retries and no old outcome. Show is called
    // whether or not the ad has loaded; a refusal comes back through HandleRewardedAdFailedToShow.
    showRetries_ = 0;
    lastVideo_ = VideoOutcome::None;
    if (rewardedAd) rewardedAd->Show();
    else lastVideo_ = VideoOutcome::Unavailable;
}

void AdmobManager::AdmobDestroy(engine::Obj screenObject) {
    if (screenObject.Valid()) object().SetParent(screenObject);
}

void AdmobManager::HandleAdLoaded() { Log::Debug("banner loaded"); }

// A reload that fails lands here again and starts another routine, so attempts go on, at least a
// second apart, while the network is reachable.
void AdmobManager::HandleAdFailedToLoad() {
    Log::Debug("banner failed to load");
    StartRoutine(ReloadBanner());
}

void AdmobManager::HandleAdOpened() { Log::Debug("banner opened"); }

void AdmobManager::HandleAdClosed() { Log::Debug("banner closed"); }

void AdmobManager::HandleRewardedAdLoaded() { Log::Debug("rewarded video loaded"); }

void AdmobManager::HandleRewardedAdFailedToLoad() {
    Log::Debug("rewarded video failed to load");
    StartRoutine(ReloadReward());
}

void AdmobManager::HandleRewardedAdOpening() {
    Log::Debug("rewarded video opened");
    showRetries_ = 0;
}

void AdmobManager::HandleRewardedAdFailedToShow() {
    Log::Debug("rewarded video failed to show");
    // A fresh ad is requested even when the retries are spent, so the next press has one to show.
    // With kShowRetries at 2, the first and second failures show again and the third sets
    // Unavailable: three shows at most for one press.
    CreateAndLoadRewardedAd();
    if (showRetries_ >= kShowRetries) {
        lastVideo_ = VideoOutcome::Unavailable;
        return;
    }
    // Counted before Show, so a failure reported during the call already sees the new number and
    // the bound holds.
    ++showRetries_;
    rewardedAd->Show();
}

void AdmobManager::HandleRewardedAdClosed() {
    Log::Debug("rewarded video closed");
    isClose = true;
    // Judged by whether the reward has been reported by the time of the close.
    if (!isReward) lastVideo_ = VideoOutcome::ClosedEarly;
    CreateAndLoadRewardedAd();
}

void AdmobManager::HandleUserEarnedReward() {
    Log::Debug("reward earned");
    // Only the flag is raised here, as the video may still be on screen.
    isReward = true;
}

bool AdmobManager::NetworkReachable() {
    return engine::AppServices::InternetReachability() != engine::Reachability::NotReachable;
}

// Waits before each check. With kRetryChecks at 12, trycount runs from 0 to 11, so it gives up
// after about twelve seconds offline. If the banner was ended meanwhile, RequestBanner returns
// without making one.
engine::Routine AdmobManager::ReloadBanner() {
    for (int trycount = 0;; ++trycount) {
        co_await engine::Seconds{1};
        if (NetworkReachable()) {
            RequestBanner();
            co_return;
        }
        if (trycount >= kRetryChecks - 1) co_return;
    }
}

// Same rhythm as ReloadBanner, but the ad's state is looked at after every wait, so a newer ad
// that is loading, ready or showing is not replaced.
engine::Routine AdmobManager::ReloadReward() {
    for (int trycount = 0;; ++trycount) {
        co_await engine::Seconds{1};
        // A press or a close has loaded a fresh ad meanwhile: the failed one is gone already.
        if (rewardedAd && rewardedAd->GetState() != engine::RewardedAd::State::FailedToLoad) co_return;
        if (NetworkReachable()) {
            CreateAndLoadRewardedAd();
            co_return;
        }
        if (trycount >= kRetryChecks - 1) co_return;
    }
}

namespace {
const bool registered = engine::Script<AdmobManager>()
                            .Handler("DestroyBanner", &AdmobManager::DestroyBanner)
                            .Handler("RewardShow", &AdmobManager::RewardShow)
                            .Handler("AdmobDestroy", &AdmobManager::AdmobDestroy)
                            .Register();
}
