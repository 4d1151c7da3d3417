#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/AdTypes.h"
#include "platform/Types.h"

namespace engine {

// A banner advertisement in a slot at the top or bottom of the screen, centred. While it is
// loaded and shown, the ad service draws our house ad in it above every screen, and taps on
// it go to the banner, not to the game: a tap raises opening and then closed (a house ad
// opens nothing). A banner is shown from the moment it loads unless it was hidden.
//
// The callbacks are set by the game and run on the main loop, a frame or more after what
// caused them (see AdService). A banner that has been destroyed, or dropped, hears nothing
// more. Neither copyable nor movable: the service knows it by its address.
class BannerAd {
public:
    BannerAd(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    // Raises loaded or failed-to-load. Ignored while a load is on its way or after Destroy.
    // A failed reload keeps what had loaded before.
    void Load(const AdRequest& request);
    void Hide();
    void Show();
    // Takes the banner off the screen for good; later calls do nothing.
    void Destroy();

    bool Loaded() const { return loaded_; }
    bool Visible() const { return visible_; }
    bool Destroyed() const { return destroyed_; }
    // Loaded, shown and not destroyed: drawn above every screen.
    bool OnScreen() const;
    // Where it is drawn, in canvas coordinates.
    Rect Bounds() const;
    const std::string& AdUnitId() const { return unit_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

private:
    friend class AdService;
    uint64_t id_ = 0;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    bool loading_ = false;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

}  // namespace engine
