/*
 * These tests drive the static AppServices calls for language choice, link opening, reachability,
 * default routes, frame pacing and the data directory. Several cases are tables of inputs and
 * expected answers, walked in a loop with a trace naming the row. The settings live in AppServices
 * and outlast a test, so language, headless mode, reachability and the data directory are handed
 * back at the end of the tests that change them. Environment changes go through a scoped helper
 * instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/AppServices.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Sets environment variables for one case and puts the old values back.
class EnvScope {
public:
    // A null value unsets the variable. The old value is saved on the first call for a name only,
    // so setting the same name twice still restores what was there before the scope.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // nullopt records "was not set", which differs from "was set to an empty string"; the
            // destructor needs the difference to choose between unsetenv and setenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(AppServicesTest, LanguagePrecedence) {
    struct Case {
        const char* name;
        const char* override_;  // nullptr: none
        const char* gameLang;
        const char* lang;
        bool japanese;
    };
    // Rows run from the strongest source to the weakest. "EN" shows that GAME_LANG is matched
    // without regard to case, and "fr" that an unsupported value is passed over: the row ends up
    // Japanese because LANG is ja_JP.
    const Case cases[] = {
        {"override beats the environment", "ja", "en", "en_US.UTF-8", true},
        {"override en beats GAME_LANG ja", "en", "ja", "ja_JP.UTF-8", false},
        {"GAME_LANG beats the locale", nullptr, "ja", "en_US.UTF-8", true},
        {"GAME_LANG en beats a Japanese locale", nullptr, "EN", "ja_JP.UTF-8", false},
        {"an unknown GAME_LANG falls through", nullptr, "fr", "ja_JP.UTF-8", true},
        {"the system locale", nullptr, nullptr, "ja_JP.UTF-8", true},
        {"an English locale", nullptr, nullptr, "en_GB.UTF-8", false},
        {"the C locale", nullptr, nullptr, "C", false},
        {"nothing at all", nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so the variables go back to their old values before the next row
        // saves and changes them.
        EnvScope env;
        // LC_ALL and LC_MESSAGES outrank LANG under the usual locale rules. Left set by the
        // developer's shell, they could decide a row in place of the table.
        env.Set("LC_ALL", nullptr);
        env.Set("LC_MESSAGES", nullptr);
        env.Set("LANGUAGE", nullptr);
        env.Set("GAME_LANG", c.gameLang);
        env.Set("LANG", c.lang);
        ASSERT_TRUE(AppServices::SetLanguageOverride(c.override_ ? c.override_ : ""));
        EXPECT_EQ(AppServices::SystemLanguageIsJapanese(), c.japanese);
    }
    // EnvScope covers only the environment; the override is held by AppServices and has to be
    // reset by hand.
    AppServices::SetLanguageOverride("");
}

TEST(AppServicesTest, LanguageOverrideTakesOnlyJaOrEn) {
    EXPECT_TRUE(AppServices::SetLanguageOverride("JA"));
    EXPECT_TRUE(AppServices::SystemLanguageIsJapanese());
    // A bad option leaves the earlier choice in place.
    EXPECT_FALSE(AppServices::SetLanguageOverride("de"));
    // Starts with "ja", so a check of the first two letters alone would wrongly accept it.
    EXPECT_FALSE(AppServices::SetLanguageOverride("japanese"));
    EXPECT_TRUE(AppServices::SystemLanguageIsJapanese());
    AppServices::SetLanguageOverride("");
}

TEST(AppServicesTest, OnlyPlainWebLinksAreOpened) {
    struct Case {
        std::string url;
        bool ok;
    };
    // The refused rows cover a missing host, other schemes, no scheme, and whitespace or a line
    // break at the start or inside. The last is 20 + 3000 = 3020 characters, well formed but too
    // long. A scheme in capitals is accepted.
    const Case cases[] = {
        {"https://example.com/app", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/x?y=1", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    AppServices::SetHeadless(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        // Gives LastOpenedURL a known value, so a refused link can be shown to leave it untouched.
        EXPECT_TRUE(AppServices::OpenURL("https://example.com/before"));
        // Without this, the "refused" line from an earlier row would satisfy the check below.
        Log::ClearRecent();
        EXPECT_EQ(AppServices::OpenURL(c.url), c.ok);
        EXPECT_EQ(AppServices::LastOpenedURL(), c.ok ? c.url : "https://example.com/before");
        if (!c.ok) {
            EXPECT_TRUE(Log::Contains("refused"));
        }
    }
    AppServices::SetHeadless(std::nullopt);
}

TEST(AppServicesTest, RefusedLinkLogsNoQuery) {
    AppServices::SetHeadless(true);
    Log::ClearRecent();
    // The refusal must be logged, but the query part may carry a token and must stay out of the
    // log.
    EXPECT_FALSE(AppServices::OpenURL("intent://x?token=secret123"));
    EXPECT_TRUE(Log::Contains("refused"));
    EXPECT_FALSE(Log::Contains("secret123"));
    AppServices::SetHeadless(std::nullopt);
}

TEST(AppServicesTest, ReachabilityOverride) {
    for (Reachability r : {Reachability::NotReachable, Reachability::ViaCarrier, Reachability::ViaLocalNetwork}) {
        AppServices::SetReachabilityOverride(r);
        EXPECT_EQ(AppServices::InternetReachability(), r);
    }
    AppServices::SetReachabilityOverride(std::nullopt);
    // The real check answers without traffic; on a desktop it never claims a carrier.
    EXPECT_NE(AppServices::InternetReachability(), Reachability::ViaCarrier);
}

TEST(AppServicesTest, DefaultRouteFromTheRouteTables) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Stands for the interfaces that are up. eth1 is left out on purpose, so its otherwise good
    // default route gives an empty answer.
    const std::set<std::string> usable = {"eth0", "wlan0"};
    struct Case {
        const char* name;
        std::string table;
        bool ipv6;
        std::string via;
    };
    // The IPv4 "up" and "down" rows differ only in Flags, 0003 against 0002: the lowest bit marks
    // a route as up. A default route has an all-zero destination and mask. IPv6 lines have no
    // header and carry the interface name last; lo is not in the usable set.
    const Case cases[] = {
        {"default route up", header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", false, "eth0"},
        {"only the local subnet", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", false, ""},
        {"default route down", header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false, ""},
        {"default route on an interface that is down", header + "eth1\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         false, ""},
        {"second line", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n" +
                            "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         false, "wlan0"},
        {"empty table", "", false, ""},
        {"garbage", "eth0 zz\n\n", false, ""},
        {"ipv6 default",
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
         "00000400 00000001 00000000 00450003 wlan0\n",
         true, "wlan0"},
        {"ipv6 unreachable default on lo",
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
         "ffffffff 00000001 00000000 00200200 lo\n",
         true, ""},
        {"ipv6 link-local only",
         "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
         "00000100 00000001 00000000 00000001 eth0\n",
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppServices::DefaultRouteVia(c.table, c.ipv6, usable), c.via);
    }
}

// Rates are clamped to 1..240 rather than rejected: 0 reads back as 1 and 10000 as 240.
TEST(AppServicesTest, FramePacingSettings) {
    AppServices::SetTargetFrameRate(30);
    EXPECT_EQ(AppServices::TargetFrameRate(), 30);
    AppServices::SetTargetFrameRate(0);
    EXPECT_EQ(AppServices::TargetFrameRate(), 1);
    AppServices::SetTargetFrameRate(10000);
    EXPECT_EQ(AppServices::TargetFrameRate(), 240);
    AppServices::SetVSync(false);
    EXPECT_FALSE(AppServices::VSync());
    AppServices::SetVSync(true);
    AppServices::SetTargetFrameRate(60);
}

TEST(AppServicesTest, DataDirReceivesTheLog) {
    // The process id keeps parallel runs apart. Neither this directory nor its parent is created
    // here, so SetDataDir has to make both.
    fs::path dir = fs::temp_directory_path() / ("appservices-" + std::to_string(getpid())) / "nested";
    ASSERT_TRUE(AppServices::SetDataDir(dir.string()));
    EXPECT_EQ(AppServices::DataDir(), dir.string());
    Log::Debug("a line for the log file");
    // Detaches the log from the directory; the next line must then be missing from game.log.
    AppServices::SetDataDir("");
    Log::Debug("after the file is closed");
    std::ifstream in(dir / "game.log");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("a line for the log file"), std::string::npos);
    EXPECT_EQ(text.str().find("after the file is closed"), std::string::npos);
    std::error_code ec;
    // The parent is removed because the data directory is one level below it. The error_code form
    // does not throw, so a failed cleanup cannot fail the test.
    fs::remove_all(dir.parent_path(), ec);
}

}  // namespace
