/*
 * Keeps process-wide settings in one static state and answers questions about the platform:
 * language, connection, links and data directory. Language and reachability look first at an
 * override and then ask the system; clearing the override hands the question back. A link passes
 * one filter before it is either just recorded, when headless, or given to SDL. On Linux the
 * connection check matches usable network interfaces against the kernel's route tables, with
 * simpler tests elsewhere. The state is built on first use and has no lock.
 */
#include "platform/AppServices.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace {

// An empty optional means no override, which differs from an override of false.
struct State {
    std::optional<bool> languageJapanese;
    int targetFrameRate = 60;
    bool vsync = true;
    std::optional<Reachability> reachability;
    std::optional<bool> headless;
    std::string lastURL;
    std::string dataDir;
};

State& S() {
    static State state;
    return state;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "ja", "ja_JP.UTF-8", "ja-JP": the language part of a locale name.
std::string LanguageOf(const std::string& locale) {
    std::string lower = Lower(locale);
    size_t end = lower.find_first_of("_-.@");
    return end == std::string::npos ? lower : lower.substr(0, end);
}

// Three outcomes: "ja_JP" is true, "en-GB" is false, and "fr" is empty, so the caller can fall
// back.
std::optional<bool> JapaneseFromName(const std::string& name) {
    std::string lang = LanguageOf(name);
    if (lang == "ja") return true;
    if (lang == "en") return false;
    return std::nullopt;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool SystemLocaleIsJapanese() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so a null first entry means an
        // empty list. The answer is taken before the list is freed, and the first preference
        // decides even when Japanese comes later.
        bool found = locales[0].language != nullptr;
        bool ja = found && LanguageOf(locales[0].language) == "ja";
        SDL_free(locales);
        if (found) return ja;
    }
    // In the order of precedence POSIX gives them; the first non-empty one decides.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(var);
        if (!v.empty()) return LanguageOf(v) == "ja";
    }
    return false;
}

bool Headless() {
    if (S().headless) return *S().headless;
    if (Engine::Get().Headless()) return true;
    std::string driver = Lower(Env("SDL_VIDEODRIVER"));
    return driver == "offscreen" || driver == "dummy";
}

// Enough of a link to recognise it in the log, without a query that may carry tokens.
std::string ForLog(const std::string& url) {
    std::string out;
    for (char c : url) {
        if (c == '?' || c == '#' || out.size() >= 120) break;
        // Control characters are replaced so that a link cannot break a log line in two.
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    return out;
}

#if defined(__linux__)
// Reads to the end of the stream, since files under /proc report no useful size. A file that
// cannot be opened reads as an empty table, hence no route.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
#endif

std::set<std::string> UsableInterfaces() {
    std::set<std::string> out;
#if defined(__unix__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // Entries may come without an address. There is one entry per address, so an interface can
        // appear several times; the set merges them.
        if (!a->ifa_addr || !a->ifa_name) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        out.insert(a->ifa_name);
    }
    freeifaddrs(list);
#endif
    return out;
}

Reachability Probe() {
#if defined(__EMSCRIPTEN__)
    // The page asks its browser, which knows whether the phone has a connection.
    return EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; })
               ? Reachability::ViaLocalNetwork
               : Reachability::NotReachable;
#elif defined(__linux__)
    // An interface that is up is not enough: a default route, over IPv4 or IPv6, must leave
    // through one of them.
    std::set<std::string> usable = UsableInterfaces();
    if (usable.empty()) return Reachability::NotReachable;
    if (!AppServices::DefaultRouteVia(ReadFile("/proc/net/route"), false, usable).empty() ||
        !AppServices::DefaultRouteVia(ReadFile("/proc/net/ipv6_route"), true, usable).empty())
        return Reachability::ViaLocalNetwork;
    return Reachability::NotReachable;
#elif defined(__unix__) || defined(__APPLE__)
    // No route table to read here: an interface up with an address is the best sign.
    return UsableInterfaces().empty() ? Reachability::NotReachable : Reachability::ViaLocalNetwork;
#else
    return Reachability::ViaLocalNetwork;
#endif
}

}  // namespace

// ------------------------------------------------------------------ language

bool AppServices::SetLanguageOverride(const std::string& language) {
    if (language.empty()) {
        S().languageJapanese.reset();
        return true;
    }
    std::string lower = Lower(language);
    // Takes only the bare codes, in either case; "ja-JP" is refused and the previous override
    // stays.
    if (lower != "ja" && lower != "en") return false;
    S().languageJapanese = lower == "ja";
    return true;
}

bool AppServices::SystemLanguageIsJapanese() {
    if (S().languageJapanese) return *S().languageJapanese;
    std::string env = Env("GAME_LANG");
    if (!env.empty()) {
        if (std::optional<bool> ja = JapaneseFromName(env)) return *ja;
        Log::Error("GAME_LANG=" + ForLog(env) + " is neither ja nor en; using the system language");
    }
    return SystemLocaleIsJapanese();
}

// ------------------------------------------------------------------ frame pacing

int AppServices::TargetFrameRate() { return S().targetFrameRate; }
void AppServices::SetTargetFrameRate(int framesPerSecond) { S().targetFrameRate = std::clamp(framesPerSecond, 1, 240); }
bool AppServices::VSync() { return S().vsync; }
void AppServices::SetVSync(bool on) { S().vsync = on; }

// ------------------------------------------------------------------ network

Reachability AppServices::InternetReachability() {
    // Without an override the system is probed anew on every call, so a lost connection shows at
    // the next one.
    if (S().reachability) return *S().reachability;
    return Probe();
}

void AppServices::SetReachabilityOverride(std::optional<Reachability> value) { S().reachability = value; }

std::string AppServices::DefaultRouteVia(const std::string& table, bool ipv6, const std::set<std::string>& usable) {
    constexpr unsigned long kUp = 0x0001, kReject = 0x0200;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string w; in >> w;) f.push_back(w);
        std::string iface, flags;
        bool isDefault = false;
        if (ipv6) {
            // dest, dest prefix, source, source prefix, next hop, metric, refs, use, flags, device
            if (f.size() < 10) continue;
            // The kernel writes addresses and prefix lengths in hex without colons, so ::/0 is 32
            // zeros with prefix "00".
            isDefault = f[0] == std::string(32, '0') && f[1] == "00";
            flags = f[8];
            iface = f[9];
        } else {
            // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
            if (f.size() < 8 || f[0] == "Iface") continue;
            isDefault = f[1] == "00000000" && f[7] == "00000000";
            flags = f[3];
            iface = f[0];
        }
        if (!isDefault) continue;
        char* end = nullptr;
        // Flags are hex: "0003" has the up bit and passes, while "0201" is up but also a reject
        // route and is passed over. A field that is not wholly a number skips its line.
        unsigned long bits = std::strtoul(flags.c_str(), &end, 16);
        if (end == flags.c_str() || *end != '\0') continue;
        if ((bits & kUp) && !(bits & kReject) && usable.count(iface)) return iface;
    }
    return "";
}

// ------------------------------------------------------------------ links

bool AppServices::AcceptableURL(const std::string& url) {
    if (url.size() > 2048) return false;
    std::string lower = Lower(url);
    size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0 || rest >= url.size()) return false;
    // Whitespace and control characters have no place in a link and could split an argument.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return url[rest] != '/';
}

bool AppServices::OpenURL(const std::string& url) {
    if (!AcceptableURL(url)) {
        Log::Error("refused to open a link that is not a plain http(s) address: " + ForLog(url));
        return false;
    }
    if (Headless()) {
        // Recorded as if opened, so callers of LastOpenedURL see the same result without a
        // browser. A refused or failed link leaves the earlier value.
        S().lastURL = url;
        Log::Debug("headless: link not opened: " + ForLog(url));
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error(std::string("cannot open a link: ") + SDL_GetError());
        return false;
    }
    S().lastURL = url;
    return true;
}

const std::string& AppServices::LastOpenedURL() { return S().lastURL; }

void AppServices::SetHeadless(std::optional<bool> headless) { S().headless = headless; }

// ------------------------------------------------------------------ data directory

bool AppServices::SetDataDir(const std::string& dir) {
    S().dataDir = dir;
    if (dir.empty()) {
        Log::SetFile("");
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Asks for the result instead of trusting the return of create_directories, which is also
    // false when the directory already existed. The error-code forms report failure without
    // throwing.
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("cannot create the data directory " + dir);
        return false;
    }
    Log::SetFile(dir + "/game.log");
    return true;
}

const std::string& AppServices::DataDir() { return S().dataDir; }

}  // namespace engine
