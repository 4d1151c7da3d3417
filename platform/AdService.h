#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/AdTypes.h"
#include "platform/Types.h"

namespace engine {

class BannerAd;
class RewardedAd;
class DrawContext;
struct PointerEvent;

// The game's advertisement service, served locally: banners show our own house ad, rewarded
// ads play our own short "video". It behaves as a networked service would towards the game:
// every event reaches the ad's callback on the main loop, in the service tick of a later
// frame than the call that caused it, in the order it was raised; an ad that has been
// destroyed or dropped hears nothing more.
//
// Settings (data/settings.yaml): adBannerUnit and adRewardedUnit, the only ad-unit
// identifiers served (when one is set); adVideoSeconds, the length of a rewarded video in
// game time (default 5); adRewardType and adRewardAmount, what watching one earns; adFill,
// whether the service has advertisements to give (default true).
//
// A launch of the engine (a fresh process) or its stop forgets everything: every ad object
// still held goes inert, the queue is emptied, a video on the screen goes away and the
// service is uninitialised. The runner's online and fill overrides are kept: they stand for
// the conditions the test runs under, not for the state of the process.
class AdService {
public:
    // Hooks the service into the engine (launch, tick, overlay, stop) and takes the input
    // interceptor. Once, after Engine::Boot.
    static void Install();
    static bool Installed();

    // Starts the service. onComplete runs on the main loop a frame or more later. Loads do
    // not wait for it.
    static void Initialize(std::function<void()> onComplete);
    static bool Initialized();

    // The identifiers the game should ask for (the settings).
    static std::string BannerUnitId();
    static std::string RewardedUnitId();

    // Loads fail while offline (NetworkError) or without fill (NoFill); the outcome is fixed
    // when Load is called. Online comes from the runner's override, else from the
    // reachability function, else is true; fill from the override, else the adFill setting.
    static void SetReachability(std::function<bool()> reachable);
    static void OverrideOnline(bool online);
    static void OverrideFill(bool fill);
    static void ClearOverrides();
    static bool Online();
    static bool Fill();

    // The rewarded video on the screen. Its countdown runs on the game clock; when it ends,
    // the reward is raised. Closing earns nothing unless the countdown had ended.
    struct VideoState {
        bool showing = false;
        double startedAt = 0;  // game clock
        double endsAt = 0;
        bool rewardRaised = false;     // the countdown ended; the reward event is on its way
        bool rewardDelivered = false;  // it has reached the ad (or found it gone)
    };
    static VideoState Video();
    // The video's close button, in canvas coordinates; tappable from the start.
    static Rect CloseButtonRect();
    // The first banner on the screen (loaded, shown, not destroyed) whose rect contains the
    // point; false when none.
    static bool BannerAt(float x, float y, Rect& bounds);
    static size_t PendingEvents();

    // The engine hooks (public so that tests can reason about each step).
    static void Reset();
    static void Tick();
    static void Draw(DrawContext& context);
    static bool Intercept(const PointerEvent& event);

private:
    friend class BannerAd;
    friend class RewardedAd;

    enum class EventKind {
        Initialized,
        BannerLoaded,
        BannerFailedToLoad,
        BannerOpening,
        BannerClosed,
        RewardedLoaded,
        RewardedFailedToLoad,
        RewardedOpening,
        RewardedFailedToShow,
        RewardedEarnedReward,
        RewardedClosed,
    };
    static void Post(EventKind kind, uint64_t ad, AdError error = {}, AdReward reward = {});
    static uint64_t Register(BannerAd* banner);
    static uint64_t Register(RewardedAd* ad);
    static void Unregister(uint64_t id);
    static bool Live(uint64_t id);
    // True when a load for the unit would succeed now; otherwise the error it fails with.
    static bool CanFill(const std::string& unit, const std::string& settingKey, AdError& error);
    static bool StartVideo(RewardedAd& ad, AdError& error);
    static void CloseVideo();
    static void RaiseReward();
    static void Deliver();
};

}  // namespace engine
