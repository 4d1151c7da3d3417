#pragma once
#include <string>

namespace engine {

// A request for an advertisement. The game asks for nothing in particular: no keywords,
// targeting or extras, so the request carries no fields.
struct AdRequest {};

// Why a load or a show did not happen. The codes keep the meaning advertising services
// usually give them, so a log reads the same as it would on a device.
enum class AdErrorCode {
    Internal = 0,        // the service is not running
    InvalidRequest = 1,  // unknown or empty ad-unit identifier
    NetworkError = 2,    // offline
    NoFill = 3,          // online, but the service had no advertisement to give
    NotReady = 4,        // shown before it finished loading (or after a failed load)
    AlreadyUsed = 5,     // a rewarded ad plays once; create a new one
    AlreadyShowing = 6,  // another rewarded ad is on the screen
};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

// What a rewarded ad gives when it has been watched to its end.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A banner's size in canvas pixels.
struct AdSize {
    int width = 0;
    int height = 0;

    // The anchored adaptive size for portrait at the given width (canvas pixels). Adaptive
    // banners are about 15% of the screen width tall, kept between 50 and 90 dp. The canvas
    // is laid out as a 1080 px wide phone at 2.625 px per dp (411 dp wide), so a full-width
    // banner is 62 dp, 163 px, tall.
    static AdSize AnchoredAdaptivePortrait(int width);

    static constexpr float kPixelsPerDp = 2.625f;
};

enum class AdPosition { Top, Bottom };

}  // namespace engine
