/*
 * Drives banner and rewarded ads through a headless engine and checks what they report, what they
 * draw and which taps they keep from the game. One engine is booted for the whole suite, while
 * each test resets the world, the input and the ad service and puts the changed settings back. A
 * request only queues its answer; a later frame delivers it to the ad's callbacks, where a
 * Recorder turns it into a line of text. Most tests therefore ask, run a known number of frames,
 * and compare the whole list of lines, so that an extra event fails as surely as a missing one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/RunnerHooks.h"
#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/BannerAd.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RewardedAd.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// What the ads said, and on which frame it reached them.
struct Recorder {
    // Note appends to both lists together, so frames[i] is the frame on which events[i] arrived. A
    // test that reads frames must not clear events alone.
    std::vector<std::string> events;
    std::vector<long> frames;

    void Note(const std::string& what) {
        events.push_back(what);
        frames.push_back(World::Get().Clock().frame);
    }
    // Errors are recorded by number, so an expected line reads failed-to-load:2 and a changed code
    // value breaks the tests.
    static std::string Code(const AdError& e) { return std::to_string(static_cast<int>(e.code)); }

    // The callbacks hold this recorder's address, so it must still exist in any frame that
    // delivers events to the ad. Wiring replaces callbacks set before; a test that wants its own
    // sets it after this call.
    void Wire(BannerAd& b) {
        b.OnAdLoaded = [this] { Note("loaded"); };
        b.OnAdFailedToLoad = [this](const AdError& e) { Note("failed-to-load:" + Code(e)); };
        b.OnAdOpening = [this] { Note("opening"); };
        b.OnAdClosed = [this] { Note("closed"); };
    }
    void Wire(RewardedAd& r) {
        r.OnAdLoaded = [this] { Note("loaded"); };
        r.OnAdFailedToLoad = [this](const AdError& e) { Note("failed-to-load:" + Code(e)); };
        r.OnAdOpening = [this] { Note("opening"); };
        r.OnAdFailedToShow = [this](const AdError& e) { Note("failed-to-show:" + Code(e)); };
        r.OnUserEarnedReward = [this](const AdReward& w) {
            // The amount is cut to a whole number, which keeps the line short: reward:Hint:1.
            Note("reward:" + w.type + ":" + std::to_string(static_cast<int>(w.amount)));
        };
        r.OnAdClosed = [this] { Note("closed"); };
    }
};

using Events = std::vector<std::string>;

const Color kBannerBack{35, 50, 71, 255};  // the house ad's background
// SetUp saves these settings and TearDown writes them back by index. A test that changes another
// setting must add its key here, or the change leaks into the tests after it.
const char* const kTunedSettings[] = {"adVideoSeconds", "adFill", "adRewardType", "adRewardAmount", "adBannerUnit",
                                      "adRewardedUnit"};

class AdServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test programs running at the same time out of each
        // other's data.
        dir_ = fs::temp_directory_path() / ("adservicetest-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        EngineOptions options;
        options.headless = true;
        options.dataDir = dir_.string();
        std::string error;
        ASSERT_TRUE(Engine::Get().Boot(options, error)) << error;
        AdService::Install();
    }
    static void TearDownTestSuite() {
        Engine::Get().Shutdown();
        // With an error code remove_all does not throw, so a directory that cannot be deleted does
        // not fail the suite. It runs after Shutdown, when the engine has finished with the
        // directory.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void SetUp() override {
        // Saved before anything below changes them. gtest makes a new fixture object for each
        // test, so saved_ starts empty and its indexes match kTunedSettings.
        for (const char* key : kTunedSettings) saved_.push_back(Settings::GetString(key));
        World::Get().Reset();
        Input::Reset();
        AdService::Reset();
        AdService::ClearOverrides();
        // Drops a check set by an earlier test, whose lambda refers to a local variable of that
        // test.
        AdService::SetReachability(nullptr);
        // One second is 30 frames at 1/30 s each, which lets tests run past the end of a video
        // cheaply; tests about the countdown set their own length.
        Settings::Set("adVideoSeconds", "1");
        Settings::Set("adFill", "true");
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) Settings::Set(kTunedSettings[i], saved_[i]);
        AdService::Reset();
        AdService::ClearOverrides();
        World::Get().Reset();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }
    // Press and release are queued together and handled in the one frame that follows. Events
    // raised by the tap are delivered a frame later, so callers run another frame before they look
    // for them.
    static void Tap(float x, float y) {
        Input::Queue({PointerEvent::Down, x, y});
        Input::Queue({PointerEvent::Up, x, y});
        Frames(1);
    }
    static void TapClose() {
        // The service is asked where its button is, so a new layout does not break the tests.
        Vec2 c = AdService::CloseButtonRect().Centre();
        Tap(c.x, c.y);
    }
    static Color PixelAt(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(Engine::Get().Render().ReadFrame(rgba, w, h));
        // A point outside the frame gives a default colour in place of a read past the buffer.
        // Inside, a pixel takes four bytes, row by row: in a frame 1080 wide, (6, 2) starts at (2
        // * 1080 + 6) * 4 = 8664. The cast does the sum in size_t.
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return Color{p[0], p[1], p[2], p[3]};
    }
    // A loaded rewarded ad, its events so far cleared.
    std::unique_ptr<RewardedAd> LoadedRewarded(Recorder& rec) {
        auto ad = std::make_unique<RewardedAd>(AdService::RewardedUnitId());
        rec.Wire(*ad);
        ad->Load(AdRequest{});
        // This frame delivers whatever else is queued as well, such as a banner's load asked for
        // just before the call.
        Frames(1);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(ad->Loaded());
        rec.events.clear();
        rec.frames.clear();
        return ad;
    }
    // A button under the point, to see whether a tap reaches the game.
    static Button* GameButton(const Rect& rect) {
        Obj o = World::Get().Create("game-button");
        o.SetLocalRect(rect);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }

    static fs::path dir_;
    std::vector<std::string> saved_;
};
fs::path AdServiceTest::dir_;

TEST_F(AdServiceTest, SettingsNameFakeLocalUnits) {
    EXPECT_FALSE(AdService::BannerUnitId().empty());
    EXPECT_FALSE(AdService::RewardedUnitId().empty());
    EXPECT_NE(AdService::BannerUnitId(), AdService::RewardedUnitId());
}

TEST_F(AdServiceTest, InitializeCompletesOnALaterFrame) {
    int calls = 0;
    AdService::Initialize([&] { ++calls; });
    // The callback must not run inside Initialize itself. The three further frames below show that
    // it runs once and is not repeated.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(AdService::Initialized());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AdService::Initialized());
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdServiceTest, EventsArriveOnTheNextFrameEvenWhenRaisedInsideOne) {
    Recorder rec;
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    RewardedAd reward(AdService::RewardedUnitId());
    rec.Wire(banner);
    rec.Wire(reward);
    // The banner's loaded callback runs in a service tick and asks for the rewarded ad
    // there: its answer must still wait for the next frame.
    banner.OnAdLoaded = [&] {
        rec.Note("loaded");
        reward.Load(AdRequest{});
    };
    banner.Load(AdRequest{});
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(banner.Loaded());
    // The banner's answer is due on frame start + 1. The rewarded load is asked for during that
    // frame, so its answer belongs to start + 2; delivering it in the same tick would put both
    // lines in the list after the first frame.
    long start = World::Get().Clock().frame;
    Frames(1);
    ASSERT_EQ(rec.events, (Events{"loaded"}));
    EXPECT_EQ(rec.frames[0], start + 1);
    EXPECT_TRUE(banner.Loaded());
    EXPECT_FALSE(reward.Loaded());
    Frames(1);
    ASSERT_EQ(rec.events, (Events{"loaded", "loaded"}));
    EXPECT_EQ(rec.frames[1], start + 2);
    EXPECT_TRUE(reward.Loaded());
    EXPECT_EQ(AdService::PendingEvents(), 0u);
}

// Each row runs for both kinds of ad. The expected codes are 1 for an empty or unknown unit, 2 for
// offline and 3 for no fill; with offline and no fill together, offline decides.
TEST_F(AdServiceTest, LoadOutcomes) {
    struct Case {
        const char* name;
        bool online, fill;
        bool reachable;  // what the device's check says
        const char* unit;  // "" empty, "*" the configured one
        std::string expected;
    };
    const Case cases[] = {
        {"served", true, true, true, "*", "loaded"},
        {"offline", false, true, true, "*", "failed-to-load:2"},
        {"no fill", true, false, true, "*", "failed-to-load:3"},
        {"offline beats no fill", false, false, true, "*", "failed-to-load:2"},
        {"empty unit", true, true, true, "", "failed-to-load:1"},
        {"unknown unit", true, true, true, "someone-elses-unit", "failed-to-load:1"},
    };
    for (const Case& c : cases) {
        for (bool banner : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (banner ? " (banner)" : " (rewarded)"));
            AdService::OverrideOnline(c.online);
            AdService::OverrideFill(c.fill);
            // A star stands for the configured unit of the kind under test, since banner and
            // rewarded units differ. Other texts are passed on as they are.
            std::string unit = std::string(c.unit) == "*"
                                   ? (banner ? AdService::BannerUnitId() : AdService::RewardedUnitId())
                                   : c.unit;
            Recorder rec;
            if (banner) {
                BannerAd ad(unit, AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
                rec.Wire(ad);
                ad.Load(AdRequest{});
                Frames(1);
                EXPECT_EQ(rec.events, (Events{c.expected}));
                EXPECT_EQ(ad.Loaded(), c.expected == "loaded");
                // A loaded banner is on screen without a call to Show.
                EXPECT_EQ(ad.OnScreen(), c.expected == "loaded");
            } else {
                RewardedAd ad(unit);
                rec.Wire(ad);
                ad.Load(AdRequest{});
                Frames(1);
                EXPECT_EQ(rec.events, (Events{c.expected}));
                EXPECT_EQ(ad.Loaded(), c.expected == "loaded");
            }
        }
    }
}

TEST_F(AdServiceTest, OnlineFollowsReachabilityUnlessOverridden) {
    bool reachable = false;
    // The lambda reads the local by reference, so changing the variable is enough to change the
    // answer. An override wins over the check, and ClearOverrides lets the check decide again.
    AdService::SetReachability([&] { return reachable; });
    EXPECT_FALSE(AdService::Online());
    reachable = true;
    EXPECT_TRUE(AdService::Online());
    AdService::OverrideOnline(false);
    EXPECT_FALSE(AdService::Online());
    AdService::ClearOverrides();
    EXPECT_TRUE(AdService::Online());

    Settings::Set("adFill", "false");
    EXPECT_FALSE(AdService::Fill());
    // The same order holds for fill: the override wins over the setting, which still says false.
    AdService::OverrideFill(true);
    EXPECT_TRUE(AdService::Fill());
}

TEST_F(AdServiceTest, TheOutcomeIsFixedWhenTheLoadIsAsked) {
    Recorder rec;
    RewardedAd ad(AdService::RewardedUnitId());
    rec.Wire(ad);
    ad.Load(AdRequest{});
    ad.Load(AdRequest{});  // already on its way: no second answer
    // Going offline after the request must not turn the answer into a failure. Two frames are run
    // so that a second answer, if there were one, would have time to arrive.
    AdService::OverrideOnline(false);
    Frames(2);
    EXPECT_EQ(rec.events, (Events{"loaded"}));
}

// Code 4 means that the ad was not loaded when Show was called. Three ways there are tried: no
// load, a load still under way, and a failed load.
TEST_F(AdServiceTest, ShowWhenItCannotPlayRaisesFailedToShow) {
    Recorder rec;
    RewardedAd fresh(AdService::RewardedUnitId());
    rec.Wire(fresh);
    fresh.Show();  // never loaded
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"failed-to-show:4"}));

    rec.events.clear();
    fresh.Load(AdRequest{});
    // Both requests fall between the same two frames. Their answers keep the order of asking, and
    // the load that arrives first does not rescue the show already refused.
    fresh.Show();  // still loading
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"loaded", "failed-to-show:4"})) << "not loaded when it was asked";

    rec.events.clear();
    AdService::OverrideFill(false);
    RewardedAd unfilled(AdService::RewardedUnitId());
    rec.Wire(unfilled);
    unfilled.Load(AdRequest{});
    Frames(1);
    unfilled.Show();  // its load failed
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"failed-to-load:3", "failed-to-show:4"}));
    EXPECT_FALSE(AdService::Video().showing);
}

// Code 5 marks an ad already spent. Showing is what spends it, so the second Show is refused while
// the first video still runs, and after closing neither Show nor Load brings the ad back.
TEST_F(AdServiceTest, ARewardedAdPlaysOnce) {
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    EXPECT_TRUE(AdService::Video().showing);
    ad->Show();
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening", "failed-to-show:5"}));
    TapClose();
    // TapClose already ran the frame that handled the tap; this one delivers the closed event, so
    // that the clear below removes it.
    Frames(1);
    rec.events.clear();
    ad->Show();
    ad->Load(AdRequest{});
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"failed-to-show:5", "failed-to-load:5"}));
    EXPECT_EQ(ad->GetState(), RewardedAd::State::Used);
    EXPECT_FALSE(AdService::Video().showing);
}

TEST_F(AdServiceTest, OneVideoAtATime) {
    Recorder first, second;
    auto a = LoadedRewarded(first);
    auto b = LoadedRewarded(second);
    a->Show();
    b->Show();
    Frames(1);
    EXPECT_EQ(first.events, (Events{"opening"}));
    // Code 6 is a refusal because another video is up. Unlike code 5 it does not spend the ad.
    EXPECT_EQ(second.events, (Events{"failed-to-show:6"}));
    EXPECT_TRUE(b->Loaded()) << "the one refused is still good for later";
}

TEST_F(AdServiceTest, TheRewardComesWhenTheCountdownEndsInGameTime) {
    // The length and the reward are set before the ad is loaded and shown, so this video runs for
    // five seconds and pays Hint, 1.
    Settings::Set("adVideoSeconds", "5");
    Settings::Set("adRewardType", "Hint");
    Settings::Set("adRewardAmount", "1");
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    double shownAt = World::Get().Clock().now;
    ad->Show();
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening"}));
    EXPECT_NEAR(AdService::Video().endsAt - shownAt, 5.0, 1e-6);

    // Game time, not frames or the wall clock: the clock jumps to just short of the end.
    World::Get().Advance(static_cast<float>(AdService::Video().endsAt - World::Get().Clock().now - 0.1));
    Frames(1);  // 1/30 s more: still short
    EXPECT_FALSE(AdService::Video().rewardRaised);
    Frames(2);  // past the end: raised, then delivered
    // Raised and delivered are separate steps: the tick that notices the end queues the reward,
    // and a later frame hands it to the callback.
    EXPECT_TRUE(AdService::Video().rewardRaised);
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening", "reward:Hint:1"}));
    EXPECT_TRUE(AdService::Video().rewardDelivered);

    // The video stays, and says nothing more, until it is closed.
    Frames(60);
    EXPECT_TRUE(AdService::Video().showing);
    EXPECT_EQ(rec.events.size(), 2u);
    TapClose();
    // The video goes in the frame of the tap, while its closed event needs one more.
    EXPECT_FALSE(AdService::Video().showing);
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening", "reward:Hint:1", "closed"}));
}

// With no length the countdown is over as soon as it starts, yet the opening must still be heard
// first.
TEST_F(AdServiceTest, AZeroLengthVideoStillOpensBeforeItRewards) {
    Settings::Set("adVideoSeconds", "0");
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    Frames(3);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0], "opening");
    // rfind with position 0 matches only at the start, so this is a test for the prefix; type and
    // amount come from settings this test does not fix.
    EXPECT_EQ(rec.events[1].rfind("reward:", 0), 0u);
}

TEST_F(AdServiceTest, ClosingEarlyEarnsNothing) {
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    // Ten frames are a third of the one-second video, so the tap comes well before the reward is
    // due.
    Frames(10);
    TapClose();
    EXPECT_FALSE(AdService::Video().showing);
    Frames(60);  // well past where the countdown would have ended
    EXPECT_EQ(rec.events, (Events{"opening", "closed"}));
    EXPECT_FALSE(AdService::Video().rewardRaised);
    EXPECT_EQ(ad->GetState(), RewardedAd::State::Used);
}

TEST_F(AdServiceTest, AClosingInTheFrameTheCountdownEndsStillRewards) {
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    Frames(1);
    // The frame's clock step crosses the end, and the tap is handled before the tick that
    // would have noticed it.
    World::Get().Advance(static_cast<float>(AdService::Video().endsAt - World::Get().Clock().now - 0.01));
    TapClose();
    Frames(1);
    // The reward must come before the closing, because a game may drop the ad as soon as it hears
    // closed.
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[1].rfind("reward:", 0), 0u);
    EXPECT_EQ(rec.events[2], "closed");
}

TEST_F(AdServiceTest, TheVideoSwallowsEveryTapButItsCloseButton) {
    // The button fills the canvas, so a press that the video lets through shows up wherever it
    // lands.
    Button* under = GameButton(Rect{0, 0, float(kCanvasWidth), float(kCanvasHeight)});
    // Sanity: without the video the game gets the press.
    Input::Queue({PointerEvent::Down, 540, 960});
    Frames(1);
    EXPECT_TRUE(under->Pressed());
    Input::Queue({PointerEvent::Up, 540, 960});
    Frames(1);
    EXPECT_FALSE(under->Pressed());

    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    Rect close = AdService::CloseButtonRect();
    Vec2 c = close.Centre();
    struct Gesture {
        const char* name;
        float downX, downY, upX, upY;
    };
    // The last two rows show that press and release must both fall on the close button; one of
    // them alone leaves the video up.
    const Gesture misses[] = {
        {"tap in the middle", 540, 960, 540, 960},
        {"tap at the bottom", 540, 1900, 540, 1900},
        {"tap just left of the button", close.x - 2, c.y, close.x - 2, c.y},
        {"press on the button, release off it", c.x, c.y, 540, 960},
        {"press off the button, release on it", 540, 960, c.x, c.y},
    };
    for (const Gesture& g : misses) {
        SCOPED_TRACE(g.name);
        Input::Queue({PointerEvent::Down, g.downX, g.downY});
        Frames(1);
        // Checked between press and release, because Pressed() goes back to false when the pointer
        // is lifted.
        EXPECT_FALSE(under->Pressed());
        Input::Queue({PointerEvent::Move, g.upX, g.upY});
        Input::Queue({PointerEvent::Up, g.upX, g.upY});
        Frames(1);
        EXPECT_TRUE(AdService::Video().showing);
    }
    // Delivers anything the gestures may have raised. Eleven frames have run since Show, about
    // 0.37 s, so the one-second video has not paid its reward yet and opening stands alone.
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening"}));
    TapClose();
    EXPECT_FALSE(AdService::Video().showing);
    EXPECT_FALSE(under->Pressed());

    // Gone, the game has its taps back.
    Input::Queue({PointerEvent::Down, 540, 960});
    Frames(1);
    EXPECT_TRUE(under->Pressed());
}

TEST_F(AdServiceTest, TheVideoCoversTheScreenAboveTheBanner) {
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    // No frame is run here: the one inside LoadedRewarded delivers this load, so the banner is up
    // before the video starts.
    banner.Load(AdRequest{});
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    Rect b = banner.Bounds();
    EXPECT_EQ(PixelAt(6, static_cast<int>(b.y + b.h) - 6), kBannerBack);
    ad->Show();
    Frames(1);
    EXPECT_NE(PixelAt(6, static_cast<int>(b.y + b.h) - 6), kBannerBack);
    // The check before would also pass if the banner had merely vanished; a point far above it
    // that is not black shows that something is drawn there.
    EXPECT_NE(PixelAt(6, 900), (Color{0, 0, 0, 255})) << "the video fills the screen";
}

TEST_F(AdServiceTest, AdaptiveBannerSizes) {
    struct Case {
        int width, height;
    };
    // 15% of the width in dp at 2.625 px per dp, kept within 50..90 dp.
    const Case cases[] = {{1080, 163}, {320, 131}, {2000, 236}, {0, 0}};
    // Worked through: 1080 px is 411.4 dp, 15% of it about 62 dp, which is 163 px. 320 px would
    // give 18 dp and is raised to 50, or 131 px; 2000 px would give 114 dp and is cut to 90, or
    // 236 px. Width 0 gives height 0, not the minimum.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        AdSize s = AdSize::AnchoredAdaptivePortrait(c.width);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

TEST_F(AdServiceTest, TheBannerIsDrawnAtTheBottomWhileLoadedAndShown) {
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    Rect b = banner.Bounds();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.w, kCanvasWidth);
    EXPECT_EQ(b.y + b.h, kCanvasHeight);
    // One point lies 6 px in from the lower left corner, on the plain background. The other lies 4
    // px above the banner, where the empty world leaves black.
    const int inX = 6, inY = static_cast<int>(b.y + b.h) - 6;
    const int aboveY = static_cast<int>(b.y) - 4;
    const Color black{0, 0, 0, 255};

    banner.Load(AdRequest{});
    Engine::Get().Frame();  // the load is delivered in the tick, before drawing
    EXPECT_TRUE(banner.OnScreen());
    EXPECT_EQ(PixelAt(inX, inY), kBannerBack);
    EXPECT_EQ(PixelAt(inX, static_cast<int>(b.y) + 1).a, 255);
    EXPECT_EQ(PixelAt(inX, aboveY), black) << "nothing above the banner's rect";

    // Hiding keeps the loaded ad: Show brings it back on the next frame without a new load.
    banner.Hide();
    Frames(1);
    EXPECT_EQ(PixelAt(inX, inY), black);
    banner.Show();
    Frames(1);
    EXPECT_EQ(PixelAt(inX, inY), kBannerBack);

    Recorder rec;
    rec.Wire(banner);
    // Destroying is final. Show and Load on the destroyed banner neither draw it again nor raise a
    // failure.
    banner.Destroy();
    banner.Show();
    banner.Load(AdRequest{});
    Frames(2);
    EXPECT_FALSE(banner.OnScreen());
    EXPECT_EQ(PixelAt(inX, inY), black);
    EXPECT_TRUE(rec.events.empty()) << "a destroyed banner hears nothing";
}

TEST_F(AdServiceTest, HiddenBeforeItLoadsStaysHidden) {
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    banner.Load(AdRequest{});
    // Hide is remembered while the load is under way, so loading and being on screen are separate
    // conditions.
    banner.Hide();
    Frames(1);
    EXPECT_TRUE(banner.Loaded());
    EXPECT_FALSE(banner.OnScreen());
}

TEST_F(AdServiceTest, ATopBannerIsDrawnAtTheTop) {
    BannerAd banner(AdService::BannerUnitId(), AdSize{640, 100}, AdPosition::Top);
    EXPECT_EQ(banner.Bounds().y, 0);
    EXPECT_EQ(banner.Bounds().x, (kCanvasWidth - 640) / 2.0f);
    banner.Load(AdRequest{});
    Frames(1);
    // On a canvas 1080 wide the banner runs from x = 220 to 860. The first point, at 240 and 94,
    // lies just inside its lower left corner; the second, at x = 10, lies beside it.
    EXPECT_EQ(PixelAt(kCanvasWidth / 2 - 300, 94), kBannerBack);
    EXPECT_EQ(PixelAt(10, 50), (Color{0, 0, 0, 255}));
}

TEST_F(AdServiceTest, TappingTheBannerOpensAndClosesAndSwallowsTheTap) {
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    Recorder rec;
    rec.Wire(banner);
    Rect b = banner.Bounds();
    // The game's button has exactly the banner's rectangle, so a press that gets past the banner
    // must reach it.
    Button* under = GameButton(b);
    banner.Load(AdRequest{});
    Frames(1);
    rec.events.clear();

    Vec2 c = b.Centre();
    Input::Queue({PointerEvent::Down, c.x, c.y});
    Frames(1);
    EXPECT_FALSE(under->Pressed());
    Input::Queue({PointerEvent::Up, c.x, c.y});
    Frames(1);
    EXPECT_TRUE(rec.events.empty()) << "delivered a frame after the tap";
    Frames(1);
    EXPECT_EQ(rec.events, (Events{"opening", "closed"}));

    // Dragged off before release: no open.
    Input::Queue({PointerEvent::Down, c.x, c.y});
    // The release is 50 px above the banner's top edge. The list keeps its two lines from the
    // first tap.
    Input::Queue({PointerEvent::Up, c.x, b.y - 50});
    Frames(2);
    EXPECT_EQ(rec.events.size(), 2u);

    // Hidden, it takes no taps.
    banner.Hide();
    Input::Queue({PointerEvent::Down, c.x, c.y});
    Frames(2);
    // The same press that the visible banner kept now reaches the game's button.
    EXPECT_TRUE(under->Pressed());
    EXPECT_EQ(rec.events.size(), 2u);
}

TEST_F(AdServiceTest, ACallbackMayReplaceTheAdThatRaisedIt) {
    // The game's pattern: on closed (or failed to show), drop the ad and load a new one.
    Recorder rec;
    std::unique_ptr<RewardedAd> current;
    int created = 0;
    // create is held in a std::function and captured by reference so that the closed callback can
    // call it again. Assigning current destroys the ad whose callback is running, and that
    // callback then goes on to use its captures, so the service must keep the running callback
    // alive apart from the ad.
    std::function<void()> create = [&] {
        current = std::make_unique<RewardedAd>(AdService::RewardedUnitId());
        ++created;
        rec.Wire(*current);
        current->OnAdClosed = [&] {
            rec.Note("closed");
            create();
            current->Load(AdRequest{});
        };
        current->OnAdFailedToShow = [&](const AdError& e) {
            rec.Note("failed-to-show:" + Recorder::Code(e));
            create();
        };
    };
    create();
    current->Show();  // not loaded: replaced from inside its own callback
    Frames(1);
    EXPECT_EQ(created, 2);
    current->Load(AdRequest{});
    Frames(1);
    ASSERT_TRUE(current->Loaded());
    current->Show();
    // 40 frames outlast the one-second video, so the reward has been paid before the close.
    Frames(40);
    TapClose();
    // The first frame delivers closed, which makes the third ad and asks for its load; the second
    // delivers that load.
    Frames(2);
    EXPECT_EQ(created, 3);
    EXPECT_TRUE(current->Loaded());
    EXPECT_EQ(rec.events.back(), "loaded");
}

TEST_F(AdServiceTest, ADroppedAdHearsNothing) {
    Recorder rec;
    auto ad = std::make_unique<RewardedAd>(AdService::RewardedUnitId());
    rec.Wire(*ad);
    ad->Load(AdRequest{});
    // The ad goes while its load is still queued. The queued event must go with it, since there is
    // no longer an object to call.
    ad.reset();
    Frames(2);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(AdService::PendingEvents(), 0u);

    // Its video, if up, stays until closed; the events go nowhere.
    ad = LoadedRewarded(rec);
    ad->Show();
    ad.reset();
    // Long enough for the countdown to end, so a reward is due as well and must not reach the
    // recorder, which is still alive.
    Frames(40);
    EXPECT_TRUE(AdService::Video().showing);
    TapClose();
    Frames(1);
    EXPECT_FALSE(AdService::Video().showing);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(AdServiceTest, ALaunchForgetsEverythingButTheRunnersConditions) {
    std::string first = Settings::GetString("firstScreen");
    ASSERT_FALSE(first.empty());
    Recorder rec;
    BannerAd banner(AdService::BannerUnitId(), AdSize::AnchoredAdaptivePortrait(kCanvasWidth), AdPosition::Bottom);
    rec.Wire(banner);
    banner.Load(AdRequest{});
    Frames(1);
    auto ad = LoadedRewarded(rec);
    ad->Show();
    AdService::Initialize([] {});
    banner.Load(AdRequest{});  // still on its way at the launch
    Frames(1);
    rec.events.clear();
    // Set before the launch to show that this condition survives it, while the video, the
    // initialised state and the banner do not.
    AdService::OverrideOnline(false);

    std::string error;
    ASSERT_TRUE(Engine::Get().Launch(error)) << error;
    EXPECT_FALSE(AdService::Video().showing);
    EXPECT_FALSE(AdService::Initialized());
    EXPECT_FALSE(AdService::Online()) << "the runner's override stands";
    EXPECT_FALSE(banner.OnScreen());
    // The objects still exist in the test but belong to the time before the launch: not even a
    // failure event comes back.
    banner.Load(AdRequest{});
    ad->Show();
    Frames(2);
    EXPECT_TRUE(rec.events.empty()) << "ads from before the launch are inert";
    Engine::Get().Kill();
}

TEST_F(AdServiceTest, RunnerCommands) {
    using app::RunnerHooks::Ads;
    std::string reason;
    // A refused command returns false and leaves its cause in reason. watch and close both need a
    // video on screen.
    EXPECT_FALSE(Ads({"ad", "watch"}, reason));
    EXPECT_EQ(reason, "no rewarded ad is showing");
    EXPECT_FALSE(Ads({"ad", "close"}, reason));
    EXPECT_EQ(reason, "no rewarded ad is showing");
    EXPECT_FALSE(Ads({"ads", "sideways"}, reason));
    EXPECT_FALSE(Ads({"ad", "skip"}, reason));

    EXPECT_TRUE(Ads({"ads", "no-fill"}, reason));
    EXPECT_FALSE(AdService::Fill());
    EXPECT_TRUE(Ads({"ads", "fill"}, reason));
    EXPECT_TRUE(AdService::Fill());
    EXPECT_TRUE(Ads({"ads", "offline"}, reason));
    EXPECT_FALSE(AdService::Online());
    EXPECT_TRUE(Ads({"ads", "online"}, reason));
    EXPECT_TRUE(AdService::Online());

    Settings::Set("adVideoSeconds", "5");
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    ad->Show();
    // No frame is run here between Show and the checks, so the command itself must carry the game
    // on until the reward has been delivered. It leaves the video up, for close to end.
    ASSERT_TRUE(Ads({"ad", "watch"}, reason)) << reason;
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].rfind("reward:", 0), 0u);
    EXPECT_TRUE(AdService::Video().showing);
    ASSERT_TRUE(Ads({"ad", "close"}, reason)) << reason;
    EXPECT_FALSE(AdService::Video().showing);
    Frames(1);  // the runner's frame after the command
    EXPECT_EQ(rec.events.back(), "closed");

    // A video closed early cannot be watched to its reward.
    ad = LoadedRewarded(rec);
    ad->Show();
    ASSERT_TRUE(Ads({"ad", "close"}, reason)) << reason;
    EXPECT_FALSE(Ads({"ad", "watch"}, reason));
    // Neither SetUp nor TearDown touches this override, so it is dropped here to keep it from the
    // tests that follow.
    AppServices::SetReachabilityOverride(std::nullopt);
}

}  // namespace
