/*
 * Plays the part of an ad network inside the game, with banners and rewarded videos drawn from
 * local artwork. Ads register by id, and whatever happens to them is posted to a queue as events.
 * Tick ends a video's countdown and then delivers the events raised in earlier frames, so
 * callbacks run from the frame loop and not inside the call that caused them. The pointer
 * interceptor gives taps to a playing video first, then to banners. Reset drops the ads, the queue
 * and the video together at launch and stop.
 */
#include "platform/AdService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "platform/BannerAd.h"
#include "platform/DrawContext.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RewardedAd.h"
#include "platform/SessionLog.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace engine {

namespace {

// One queued notice. Only the fields its kind needs are filled: done belongs to the initialisation
// event, error to failures and reward to an earned reward. The kind is held as an int and cast
// back to EventKind in Deliver.
struct Event {
    long frame = 0;  // game frame it was raised in; delivered in a later one
    int kind = 0;
    uint64_t ad = 0;
    AdError error;
    AdReward reward;
    std::function<void()> done;  // the initialisation callback
};

// The video on screen, or the last one after it closes. The ad id stays after closing, so a reward
// still in the queue can be matched to it. rewardRaised means the reward was queued;
// rewardDelivered means Deliver has reached it, a frame or more later.
struct Playing {
    bool showing = false;
    uint64_t ad = 0;
    double startedAt = 0;
    double endsAt = 0;
    bool rewardRaised = false;
    bool rewardDelivered = false;
    // Set when the press began on the close button, so a release there counts as a tap.
    bool closePressed = false;
    AdReward reward;
};

struct State {
    bool installed = false;
    bool initialized = false;
    // Starts at 1, which leaves 0 free to mean no banner in pressedBanner and no ad in an event.
    uint64_t nextId = 1;
    uint64_t generation = 0;  // bumped by every reset
    // These pointers are borrowed: nothing here deletes an ad, so an ad has to be unregistered
    // before it goes away. The map is ordered by id, so newer banners come last and are drawn on
    // top.
    std::map<uint64_t, BannerAd*> banners;
    std::map<uint64_t, RewardedAd*> rewarded;
    std::vector<Event> queue;
    Playing video;
    uint64_t pressedBanner = 0;
    std::function<bool()> reachable;
    // Empty means no override. A plain bool could not tell a forced false from nothing being
    // forced.
    std::optional<bool> online;
    std::optional<bool> fill;
};

// Never destroyed: ads held by static objects may be torn down after it would be.
State& S() {
    static State* state = new State;
    return *state;
}

long Frame() { return World::Get().Clock().frame; }
double Now() { return World::Get().Clock().now; }

const char* ErrorName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Internal: return "internal error";
        case AdErrorCode::InvalidRequest: return "invalid request";
        case AdErrorCode::NetworkError: return "network error";
        case AdErrorCode::NoFill: return "no fill";
        case AdErrorCode::NotReady: return "not ready";
        case AdErrorCode::AlreadyUsed: return "already used";
        case AdErrorCode::AlreadyShowing: return "already showing";
    }
    // Reached only by a value outside the listed codes.
    return "error";
}

AdError MakeError(AdErrorCode code, const std::string& detail) {
    return {code, std::string(ErrorName(code)) + ": " + detail};
}

// Our house-ad artwork and colours.
const Sprite kBannerArt{"ads/banner.svg"};
const Sprite kVideoArt{"ads/video.svg"};
const Color kBannerBack{35, 50, 71, 255};
const Color kVideoBack{16, 24, 32, 255};
const Color kGold{242, 193, 78, 255};

// Lays out everything from the banner's height, so it scales as one piece. For a 600 by 100
// banner, the text starts 125 in from the left, past the picture, and is 600 - 125 - 75 = 400
// wide, leaving the last 75 for the badge.
void DrawBanner(DrawContext& ctx, const Rect& r) {
    ctx.FillRect(r, kBannerBack);
    ctx.DrawSprite(kBannerArt, r, Color{});
    bool ja = Text::Japanese();
    TextStyle head;
    // The lower limits here and below keep the text from shrinking away on a low banner. At height
    // 100 the headline is 27, while at height 40 it would be 10 and is raised to 12.
    head.size = std::max(12, static_cast<int>(r.h * 0.27f));
    head.color = Color{255, 255, 255, 255};
    head.align = Align::Left;
    head.wrap = false;
    float left = r.x + r.h * 1.25f;
    ctx.DrawText(ja ? "新しい脱出ルーム、毎月配信" : "New escape rooms every month", head,
                 Rect{left, r.y + r.h * 0.14f, r.w - (left - r.x) - r.h * 0.75f, r.h * 0.42f});
    TextStyle sub = head;
    sub.size = std::max(10, static_cast<int>(r.h * 0.18f));
    sub.color = kGold;
    ctx.DrawText(ja ? "タップしてくわしく" : "Tap to find out more", sub,
                 Rect{left, r.y + r.h * 0.56f, r.w - (left - r.x) - r.h * 0.75f, r.h * 0.3f});
    TextStyle badge = sub;
    badge.size = std::max(8, static_cast<int>(r.h * 0.13f));
    badge.align = Align::Center;
    ctx.DrawText(ja ? "広告" : "Ad", badge, Rect{r.x + r.w - r.h * 0.75f, r.y + r.h * 0.06f, r.h * 0.6f, r.h * 0.25f});
}

void DrawVideo(DrawContext& ctx, const Playing& v) {
    bool ja = Text::Japanese();
    ctx.FillRect(Rect{0, 0, float(kCanvasWidth), float(kCanvasHeight)}, kVideoBack);
    ctx.DrawSprite(kVideoArt, Rect{90, 420, 900, 900}, Color{});

    double length = v.endsAt - v.startedAt;
    // A video of zero length counts as finished, which also avoids dividing by zero. The clamp
    // keeps the bar within its track.
    double done = length > 0 ? std::clamp((Now() - v.startedAt) / length, 0.0, 1.0) : 1.0;
    // Once the reward is raised the bar stays full, whatever the clock says.
    if (v.rewardRaised) done = 1.0;
    ctx.FillRect(Rect{90, 1440, 900, 24}, Color{255, 255, 255, 60});
    ctx.FillRect(Rect{90, 1440, static_cast<float>(900 * done), 24}, kGold);

    TextStyle line;
    line.size = 56;
    line.color = Color{255, 255, 255, 255};
    char text[96];
    if (v.rewardRaised) {
        std::snprintf(text, sizeof text, "%s", ja ? "報酬を獲得しました" : "Reward earned");
    } else {
        // Rounds up so the count reaches 0 only at the end: 4.2 seconds left reads 5. The tiny
        // amount taken off stops a rounding error such as 3.0000001 from reading 4.
        int left = static_cast<int>(std::ceil(std::max(0.0, v.endsAt - Now()) - 1e-6));
        std::snprintf(text, sizeof text, ja ? "あと %d 秒で報酬" : "Reward in %d s", left);
    }
    ctx.DrawText(text, line, Rect{90, 1500, 900, 90});

    TextStyle badge;
    badge.size = 40;
    badge.color = kGold;
    badge.align = Align::Left;
    ctx.DrawText(ja ? "広告" : "Ad", badge, Rect{60, 60, 300, 100});

    // Drawing and hit testing share this rectangle, so the visible button and the one Intercept
    // accepts cannot drift apart.
    Rect close = AdService::CloseButtonRect();
    ctx.FillRect(close, Color{255, 255, 255, 40});
    TextStyle cross;
    cross.size = 96;
    cross.color = Color{255, 255, 255, 255};
    ctx.DrawText("\xC3\x97", cross, close);  // U+00D7
}

}  // namespace

// ---------------------------------------------------------------- service

void AdService::Install() {
    Engine::Service service;
    service.name = "ads";
    service.launch = [] { Reset(); };
    service.tick = [] { Tick(); };
    service.overlay = [](DrawContext& ctx) { Draw(ctx); };
    service.stop = [](bool) { Reset(); };
    // Events go out a frame after they are raised; a video counts down until its reward.
    service.stillFor = [] {
        // Zero asks for frames to go on while an event waits or a countdown runs. After the reward
        // is raised the picture no longer changes, so a video left open does not by itself keep
        // the game awake.
        const State& s = S();
        return !s.queue.empty() || (s.video.showing && !s.video.rewardRaised) ? 0.0 : kStillForever;
    };
    Engine::Get().AddService(std::move(service));
    Input::SetInterceptor([](const PointerEvent& e) { return Intercept(e); });
    S().installed = true;
}

bool AdService::Installed() { return S().installed && Engine::Get().Booted(); }

void AdService::Initialize(std::function<void()> onComplete) {
    // Built by hand rather than through Post because it carries a callback and belongs to no ad.
    // Initialized() stays false until Deliver reaches this event in a later frame.
    Event e;
    e.frame = Frame();
    e.kind = static_cast<int>(EventKind::Initialized);
    e.done = std::move(onComplete);
    S().queue.push_back(std::move(e));
}

bool AdService::Initialized() { return S().initialized; }

std::string AdService::BannerUnitId() { return Settings::GetString("adBannerUnit"); }
std::string AdService::RewardedUnitId() { return Settings::GetString("adRewardedUnit"); }

void AdService::SetReachability(std::function<bool()> reachable) { S().reachable = std::move(reachable); }
void AdService::OverrideOnline(bool online) { S().online = online; }
void AdService::OverrideFill(bool fill) { S().fill = fill; }
void AdService::ClearOverrides() {
    S().online.reset();
    S().fill.reset();
}

bool AdService::Online() {
    // The override wins over the reachability function, and with neither set the device counts as
    // online.
    if (S().online) return *S().online;
    return S().reachable ? S().reachable() : true;
}

bool AdService::Fill() {
    if (S().fill) return *S().fill;
    std::string v = Settings::GetString("adFill", "true");
    // Four spellings switch ads off; other text, including a missing setting with its default of
    // true, leaves them on.
    return !(v == "false" || v == "no" || v == "off" || v == "0");
}

AdService::VideoState AdService::Video() {
    const auto& v = S().video;
    return {v.showing, v.startedAt, v.endsAt, v.rewardRaised, v.rewardDelivered};
}

// A 132 by 132 square, 40 from the top and right edges, so its left edge is the canvas width less
// 172.
Rect AdService::CloseButtonRect() { return Rect{float(kCanvasWidth - 40 - 132), 40, 132, 132}; }

// Writes bounds only when it returns true; otherwise the caller's rectangle is untouched.
bool AdService::BannerAt(float x, float y, Rect& bounds) {
    // Later banners are drawn above earlier ones.
    for (auto it = S().banners.rbegin(); it != S().banners.rend(); ++it) {
        if (!it->second->OnScreen()) continue;
        Rect r = it->second->Bounds();
        if (r.Contains(x, y)) {
            bounds = r;
            return true;
        }
    }
    return false;
}

size_t AdService::PendingEvents() { return S().queue.size(); }

void AdService::Reset() {
    // Clears the ads and playback but keeps nextId, so an ad from before the reset cannot share an
    // id with a new one. The reachability function, the overrides and the installed flag also
    // stay.
    State& s = S();
    // Ads still held go inert: they are no longer known here, so they raise nothing.
    s.banners.clear();
    s.rewarded.clear();
    s.queue.clear();
    s.video = {};
    s.pressedBanner = 0;
    s.initialized = false;
    // Deliver compares this number to notice that a callback has reset the service while its loop
    // was running.
    ++s.generation;
}

void AdService::Tick() {
    Playing& v = S().video;
    // The small tolerance lets the countdown end on the intended frame when the added frame times
    // fall a hair short. The reward raised here is stamped with this frame, so the Deliver below
    // holds it back.
    if (v.showing && !v.rewardRaised && Now() + 1e-6 >= v.endsAt) RaiseReward();
    Deliver();
}

void AdService::Draw(DrawContext& ctx) {
    for (auto& [id, b] : S().banners)
        if (b->OnScreen()) DrawBanner(ctx, b->Bounds());
    // Drawn last, so the video covers the banners, in line with Intercept asking it first.
    if (S().video.showing) DrawVideo(ctx, S().video);
}

bool AdService::Intercept(const PointerEvent& e) {
    State& s = S();
    if (s.video.showing) {
        // The video takes every tap; only its close button does anything.
        Rect close = CloseButtonRect();
        if (e.kind == PointerEvent::Down) {
            s.video.closePressed = close.Contains(e.x, e.y);
        } else if (e.kind == PointerEvent::Up) {
            // Both the press and the release must land on the button, so sliding off cancels the
            // close and sliding on does not start one.
            bool hit = s.video.closePressed && close.Contains(e.x, e.y);
            s.video.closePressed = false;
            if (hit) {
                // A replay whose waits fell a little short still gets the reward the player had
                // been given; one that came in the close's own frame comes with the close.
                SessionLog::Note(s.video.rewardDelivered ? "ad watch\nad close" : "ad close");
                CloseVideo();
            }
        }
        return true;
    }
    if (e.kind == PointerEvent::Down) {
        // A new press forgets an old one whose release never arrived.
        s.pressedBanner = 0;
        for (auto it = s.banners.rbegin(); it != s.banners.rend(); ++it)
            if (it->second->OnScreen() && it->second->Bounds().Contains(e.x, e.y)) {
                s.pressedBanner = it->first;
                return true;
            }
        return false;
    }
    // A gesture that did not start on a banner passes through to the game. One that did is kept
    // whole, moves and release included, so the game does not see a release without its press.
    if (!s.pressedBanner) return false;
    if (e.kind == PointerEvent::Move) return true;
    uint64_t id = s.pressedBanner;
    s.pressedBanner = 0;
    // Looked up and tested again because the banner may have been hidden or moved since the press.
    // A release elsewhere is swallowed but opens nothing.
    auto it = s.banners.find(id);
    if (it != s.banners.end() && it->second->OnScreen() && it->second->Bounds().Contains(e.x, e.y)) {
        // A house ad opens nothing, so it is closed as soon as it opens.
        Post(EventKind::BannerOpening, id);
        Post(EventKind::BannerClosed, id);
    }
    return true;
}

// ---------------------------------------------------------------- used by the ads

void AdService::Post(EventKind kind, uint64_t ad, AdError error, AdReward reward) {
    // Stamps the event with the current frame, which is how Deliver knows to leave it for a later
    // one.
    Event e;
    e.frame = Frame();
    e.kind = static_cast<int>(kind);
    e.ad = ad;
    e.error = std::move(error);
    e.reward = std::move(reward);
    S().queue.push_back(std::move(e));
}

uint64_t AdService::Register(BannerAd* banner) {
    // Banners and rewarded ads draw from one counter, so an id names a single ad across both maps
    // and Post needs no type beside it.
    uint64_t id = S().nextId++;
    S().banners[id] = banner;
    return id;
}

uint64_t AdService::Register(RewardedAd* ad) {
    uint64_t id = S().nextId++;
    S().rewarded[id] = ad;
    return id;
}

void AdService::Unregister(uint64_t id) {
    // An id is in at most one of the maps, and erasing an unknown id does nothing. Events already
    // queued for it stay, but Deliver finds no owner for them and drops them.
    S().banners.erase(id);
    S().rewarded.erase(id);
    if (S().pressedBanner == id) S().pressedBanner = 0;
}

bool AdService::Live(uint64_t id) { return S().banners.count(id) || S().rewarded.count(id); }

// Reports the first reason an ad cannot be served, in order: empty unit, wrong unit, offline, no
// fill. An offline device with a wrong unit therefore hears about the unit. The error is written
// only when the result is false.
bool AdService::CanFill(const std::string& unit, const std::string& settingKey, AdError& error) {
    std::string served = Settings::GetString(settingKey);
    if (unit.empty()) {
        error = MakeError(AdErrorCode::InvalidRequest, "no ad-unit identifier");
        return false;
    }
    // With no unit configured under the setting, any non-empty unit is accepted.
    if (!served.empty() && unit != served) {
        error = MakeError(AdErrorCode::InvalidRequest, "unknown ad unit \"" + unit + "\" (setting " + settingKey + ")");
        return false;
    }
    if (!Online()) {
        error = MakeError(AdErrorCode::NetworkError, "the device is offline");
        return false;
    }
    if (!Fill()) {
        error = MakeError(AdErrorCode::NoFill, "no advertisement to show for \"" + unit + "\"");
        return false;
    }
    return true;
}

bool AdService::StartVideo(RewardedAd& ad, AdError& error) {
    Playing& v = S().video;
    // The ad's own state comes before the screen check, so showing the same ad twice gives
    // AlreadyUsed, while a second ad shown over the first gives AlreadyShowing.
    if (ad.state_ == RewardedAd::State::Showing || ad.state_ == RewardedAd::State::Used) {
        error = MakeError(AdErrorCode::AlreadyUsed, "this rewarded ad has been shown; load a new one");
        return false;
    }
    if (v.showing) {
        error = MakeError(AdErrorCode::AlreadyShowing, "another rewarded ad is on the screen");
        return false;
    }
    if (ad.state_ != RewardedAd::State::Loaded) {
        error = MakeError(AdErrorCode::NotReady, "the rewarded ad has not loaded");
        return false;
    }
    // A negative setting becomes 0, which makes the reward due at the next Tick.
    float seconds = std::max(0.0f, Settings::GetFloat("adVideoSeconds", 5));
    // Clears the previous video's flags; a leftover rewardRaised would stop this one from ever
    // giving its reward.
    v = {};
    v.showing = true;
    v.ad = ad.id_;
    v.startedAt = Now();
    v.endsAt = v.startedAt + seconds;
    // The reward is fixed at the start, so a setting changed during playback does not alter what
    // this video pays.
    v.reward.type = Settings::GetString("adRewardType", "Reward");
    v.reward.amount = Settings::GetFloat("adRewardAmount", 1);
    ad.state_ = RewardedAd::State::Showing;
    return true;
}

void AdService::RaiseReward() {
    Playing& v = S().video;
    // Both callers test this flag first, so setting it limits a video to one reward.
    v.rewardRaised = true;
    Log::Debug("ads: reward earned (" + v.reward.type + ")");
    Post(EventKind::RewardedEarnedReward, v.ad, {}, v.reward);
}

void AdService::CloseVideo() {
    Playing& v = S().video;
    // A second close is ignored, so RewardedClosed is posted once per video.
    if (!v.showing) return;
    // The player who sat through the whole countdown has earned it, even when the close
    // lands in the frame the countdown ends.
    if (!v.rewardRaised && Now() + 1e-6 >= v.endsAt) RaiseReward();
    // The reward, if any, has been queued by now, so the ad hears of it before it hears of the
    // close. With a 5 second video, closing at 4.9 posts the close alone, and closing at 5.0 posts
    // both.
    v.showing = false;
    v.closePressed = false;
    // The ad may have been unregistered while its video played. The video still closes, and there
    // is no state to update.
    auto it = S().rewarded.find(v.ad);
    if (it != S().rewarded.end()) it->second->state_ = RewardedAd::State::Used;
    Log::Debug(v.rewardRaised ? "ads: rewarded ad closed" : "ads: rewarded ad closed before its reward");
    Post(EventKind::RewardedClosed, v.ad);
}

void AdService::Deliver() {
    State& s = S();
    const long now = Frame();
    const uint64_t generation = s.generation;
    std::vector<Event> events;
    // Takes the whole queue out, so callbacks can post new events without disturbing the vector
    // being walked.
    events.swap(s.queue);
    std::vector<Event> later;
    for (Event& e : events) {
        // A reset from inside a callback forgets the rest, as it forgets everything else.
        if (s.generation != generation) return;
        // Raised this frame: next frame. (A clock that went back means a reset world.)
        if (e.frame == now) {
            later.push_back(std::move(e));
            continue;
        }
        // Callbacks are copied out first: one may drop the ad that raised it.
        auto kind = static_cast<EventKind>(e.kind);
        // Handled before the ad lookup because this event has no ad. The flag is set before the
        // callback runs, so the callback already sees Initialized() as true.
        if (kind == EventKind::Initialized) {
            s.initialized = true;
            if (e.done) e.done();
            continue;
        }
        // The id check keeps a late reward from an earlier video from marking the one now playing.
        if (kind == EventKind::RewardedEarnedReward && s.video.ad == e.ad) s.video.rewardDelivered = true;

        auto b = s.banners.find(e.ad);
        if (b != s.banners.end()) {
            BannerAd& banner = *b->second;
            // A destroyed banner can still be registered, but its remaining events are skipped.
            if (banner.destroyed_) continue;
            switch (kind) {
                case EventKind::BannerLoaded: {
                    // State changes come before the callback, which may ask the banner about
                    // itself. Nothing uses the banner after the call, because the callback may
                    // have removed it.
                    banner.loading_ = false;
                    banner.loaded_ = true;
                    auto cb = banner.OnAdLoaded;
                    if (cb) cb();
                    break;
                }
                case EventKind::BannerFailedToLoad: {
                    banner.loading_ = false;
                    auto cb = banner.OnAdFailedToLoad;
                    if (cb) cb(e.error);
                    break;
                }
                case EventKind::BannerOpening: {
                    auto cb = banner.OnAdOpening;
                    if (cb) cb();
                    break;
                }
                case EventKind::BannerClosed: {
                    auto cb = banner.OnAdClosed;
                    if (cb) cb();
                    break;
                }
                default: break;
            }
            continue;
        }
        auto r = s.rewarded.find(e.ad);
        if (r == s.rewarded.end()) continue;  // dropped: it hears nothing
        RewardedAd& ad = *r->second;
        switch (kind) {
            case EventKind::RewardedLoaded: {
                // Only an ad still loading moves on, so a late load event cannot pull back one in
                // another state. The callback runs either way.
                if (ad.state_ == RewardedAd::State::Loading) ad.state_ = RewardedAd::State::Loaded;
                auto cb = ad.OnAdLoaded;
                if (cb) cb();
                break;
            }
            case EventKind::RewardedFailedToLoad: {
                if (ad.state_ == RewardedAd::State::Loading) ad.state_ = RewardedAd::State::FailedToLoad;
                auto cb = ad.OnAdFailedToLoad;
                if (cb) cb(e.error);
                break;
            }
            case EventKind::RewardedOpening: {
                auto cb = ad.OnAdOpening;
                if (cb) cb();
                break;
            }
            case EventKind::RewardedFailedToShow: {
                // No state is changed for a failed show, so an ad that was merely blocked by
                // another video stays as it was.
                auto cb = ad.OnAdFailedToShow;
                if (cb) cb(e.error);
                break;
            }
            case EventKind::RewardedEarnedReward: {
                auto cb = ad.OnUserEarnedReward;
                if (cb) cb(e.reward);
                break;
            }
            case EventKind::RewardedClosed: {
                // CloseVideo already marked the ad as used, so a handler that wants another video
                // has to load a new ad.
                auto cb = ad.OnAdClosed;
                if (cb) cb();
                break;
            }
            default: break;
        }
    }
    // What waits keeps its place ahead of what the callbacks raised.
    later.insert(later.end(), std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
    // Say the queue holds A from frame 7 and B from frame 8, and frame 8 is running. A is
    // delivered, its callback posts C, and the queue becomes B then C, both due in a later frame.
    s.queue.swap(later);
}

}  // namespace engine
