#pragma once
#include <optional>
#include <set>
#include <string>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

// What the game asks of the system around it: language, frame pacing, the network, links
// and the log file.
class AppServices {
public:
    // --- language: the override ("--lang"), then GAME_LANG, then the system's locales.
    // "ja" or "en" (any case); "" clears the override. False for anything else.
    static bool SetLanguageOverride(const std::string& language);
    static bool SystemLanguageIsJapanese();

    // --- frame pacing, read by the main loop
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);  // clamped to 1..240
    static bool VSync();
    static void SetVSync(bool on);

    // --- network. The desktop check sends nothing: an interface other than loopback is up
    // with an address, and a default route goes through one such interface.
    static Reachability InternetReachability();
    static void SetReachabilityOverride(std::optional<Reachability> value);
    // The interface a default route in /proc/net/route or /proc/net/ipv6_route text goes
    // through, if it is one of `usable`; "" when there is none. `ipv6` picks the format.
    static std::string DefaultRouteVia(const std::string& table, bool ipv6, const std::set<std::string>& usable);

    // --- links. Only http:// and https:// are opened; anything else is refused and logged.
    // Headless runs (and tests) only remember the link.
    static bool OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();
    static bool AcceptableURL(const std::string& url);
    // Forces the headless behaviour on or off; unset, it follows the engine and the video driver.
    static void SetHeadless(std::optional<bool> headless);

    // --- the data directory: created if needed; the log goes to dir/game.log ("" closes it).
    static bool SetDataDir(const std::string& dir);
    static const std::string& DataDir();
};

}  // namespace engine
