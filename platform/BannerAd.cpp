/*
 * Keeps a banner's load and visibility flags and works out its rectangle on the canvas. The
 * constructor registers the object with AdService, and the id it gets back is used for posting
 * events until the destructor unregisters it. Load posts its outcome as an event instead of
 * calling the game's callbacks itself.
 */
#include "platform/BannerAd.h"

#include <algorithm>

#include "platform/AdService.h"
#include "platform/Log.h"

namespace engine {

BannerAd::BannerAd(std::string adUnitId, AdSize size, AdPosition position)
    : unit_(std::move(adUnitId)), size_(size), position_(position) {
    id_ = AdService::Register(this);
}

BannerAd::~BannerAd() { AdService::Unregister(id_); }

void BannerAd::Load(const AdRequest&) {
    if (destroyed_ || loading_ || !AdService::Live(id_)) return;
    // Stays set after the event is posted, so a second Load before it is cleared posts nothing.
    loading_ = true;
    AdError error;
    if (AdService::CanFill(unit_, "adBannerUnit", error)) {
        AdService::Post(AdService::EventKind::BannerLoaded, id_);
    } else {
        Log::Debug("ads: banner \"" + unit_ + "\" failed to load: " + error.message);
        AdService::Post(AdService::EventKind::BannerFailedToLoad, id_, error);
    }
}

void BannerAd::Hide() { visible_ = false; }

void BannerAd::Show() {
    if (!destroyed_) visible_ = true;
}

void BannerAd::Destroy() {
    destroyed_ = true;
    visible_ = false;
    loading_ = false;
}

bool BannerAd::OnScreen() const { return loaded_ && visible_ && !destroyed_ && AdService::Live(id_); }

Rect BannerAd::Bounds() const {
    // Clamping before centring keeps x and y from going negative for an oversized banner.
    float w = static_cast<float>(std::clamp(size_.width, 0, kCanvasWidth));
    float h = static_cast<float>(std::clamp(size_.height, 0, kCanvasHeight));
    float y = position_ == AdPosition::Top ? 0.0f : kCanvasHeight - h;
    return Rect{(kCanvasWidth - w) / 2, y, w, h};
}

}  // namespace engine
