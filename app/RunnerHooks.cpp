/*
 * Checks sounds and stored preferences for the play-script runner, and steers the advertisement
 * service. The runner takes the size of the audio record before it runs frames and later hands it
 * back as the mark, so effects are judged by what was added since. Stored values are read through
 * a second store opened on the data folder. The ad commands run engine frames themselves, then ask
 * the service again what became of the video.
 */
#include "app/RunnerHooks.h"

#include "app/Runner.h"

#include <algorithm>
#include <cmath>

#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "app/GameProbe.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace app {
namespace RunnerHooks {

size_t AudioRecordSize() { return engine::Audio::Record().size(); }

// Effects are judged by history, music by the present: sfx and no-sfx search the record from the
// mark on, while music asks the source what it holds now and ignores the mark.
bool ExpectAudio(const std::vector<std::string>& args, size_t mark, std::string& reason) {
    app::GameProbe* probe = app::GameProbe::Get();
    if (!probe) {
        reason = "not available (no game state)";
        return false;
    }
    const std::string& what = args[1];
    const auto& record = engine::Audio::Record();
    std::string effects = probe->EffectSource();
    if (what == "no-sfx") {
        // With no entry after the mark the loop has nothing to visit, and the expectation passes.
        for (size_t i = mark; i < record.size(); ++i)
            if (record[i].kind == engine::AudioEvent::OneShot && record[i].source == effects) {
                reason = "effect \"" + record[i].clip + "\" was played";
                return false;
            }
        return true;
    }
    if (args.size() < 3) {
        reason = "needs a number";
        return false;
    }
    if (what == "sfx") {
        int n;
        std::string clip;
        if (!ParseInt(args[2], n) || !probe->EffectClip(n, clip)) {
            reason = "no sound effect " + args[2];
            return false;
        }
        std::string played;
        for (size_t i = mark; i < record.size(); ++i) {
            if (record[i].kind != engine::AudioEvent::OneShot || record[i].source != effects) continue;
            // One match is enough, and other effects played beside it do no harm. Those passed on
            // the way are collected only for the failure message.
            if (record[i].clip == clip) return true;
            played += (played.empty() ? "" : ", ") + record[i].clip;
        }
        reason = played.empty() ? "no effect was played" : "effects played: " + played;
        return false;
    }
    // music N|none: what the music source is sounding now
    engine::AudioSource* source = engine::World::Get().Find(probe->MusicSource()).GetComponent<engine::AudioSource>();
    // A missing music source and one without a clip both count as silence, so "music none" passes
    // for either.
    std::string current = source ? source->CurrentClip() : "";
    if (args[2] == "none") {
        if (current.empty()) return true;
        reason = "music \"" + current + "\" is playing";
        return false;
    }
    int n;
    std::string clip;
    if (!ParseInt(args[2], n) || !probe->MusicClip(n, clip)) {
        reason = "no music " + args[2];
        return false;
    }
    // Clip names are compared, not numbers, so two music numbers that share a clip cannot be told
    // apart here.
    if (current == clip) return true;
    reason = current.empty() ? "no music is playing" : "music \"" + current + "\" is playing";
    return false;
}

bool ExpectStore(const std::string& key, const std::string& value, std::string& reason) {
    // What a fresh process would read: only what has been flushed.
    engine::PreferenceStore fresh;
    fresh.Open(engine::Engine::Get().DataDir());
    bool has = fresh.HasKey(key);
    // These two words ask about the key itself, so a stored string that reads "absent" or
    // "present" cannot be checked by its value.
    if (value == "absent" || value == "present") {
        if (has == (value == "present")) return true;
        reason = has ? "the key is present" : "the key is absent";
        return false;
    }
    if (!has) {
        reason = "the key is absent";
        return false;
    }
    // Serves as the default for GetString: getting it back means that the key, known to exist,
    // holds no string, and the check goes on to read an int.
    const std::string sentinel = "\x01not a string";
    std::string s = fresh.GetString(key, sentinel);
    if (s != sentinel) {
        if (s == value) return true;
        reason = "stored \"" + s + "\"";
        return false;
    }
    int expected;
    int stored = fresh.GetInt(key, 0);
    // ParseInt must come first, since expected has no value until it succeeds. The comparison is
    // between numbers, so "07" matches a stored 7.
    if (ParseInt(value, expected) && stored == expected) return true;
    reason = "stored " + std::to_string(stored);
    return false;
}

// Handles both command words: "ads" sets how the service behaves from now on, while "ad" acts on a
// rewarded video that must already be showing.
bool Ads(const std::vector<std::string>& args, std::string& reason) {
    using engine::AdService;
    if (!AdService::Installed()) {
        reason = "not available (no advertisement service)";
        return false;
    }
    if (args.size() < 2) {
        reason = "needs 1 argument";
        return false;
    }
    const std::string& what = args[1];
    if (args[0] == "ads") {
        if (what == "online" || what == "offline") {
            bool online = what == "online";
            AdService::OverrideOnline(online);
            // The game's own reachability check stands for the same network.
            engine::AppServices::SetReachabilityOverride(online ? engine::Reachability::ViaLocalNetwork
                                                                : engine::Reachability::NotReachable);
            return true;
        }
        if (what == "fill" || what == "no-fill") {
            AdService::OverrideFill(what == "fill");
            return true;
        }
        reason = "unknown: ads online|offline|fill|no-fill";
        return false;
    }
    if (what != "watch" && what != "close") {
        reason = "unknown: ad watch|close";
        return false;
    }
    AdService::VideoState video = AdService::Video();
    if (!video.showing) {
        reason = "no rewarded ad is showing";
        return false;
    }
    engine::Engine& engine = engine::Engine::Get();
    if (what == "close") {
        // Through the real input path, so whatever lies above the button is what gets the tap.
        engine::Vec2 c = AdService::CloseButtonRect().Centre();
        engine::Input::Queue({engine::PointerEvent::Down, c.x, c.y});
        engine::Input::Queue({engine::PointerEvent::Up, c.x, c.y});
        engine.Frame();
        // The state is asked for afresh, as the copy taken above dates from before the tap. The ad
        // gets exactly one frame to close.
        if (AdService::Video().showing) {
            reason = "the close button did not close the rewarded ad";
            return false;
        }
        return true;
    }
    // Play to the reward: the countdown, then the frame that delivers it, with a margin.
    double left = std::max(0.0, video.endsAt - engine::World::Get().Clock().now);
    // Time left is turned into frames, rounded up, plus 10. If a step were 0.02 s, one second left
    // would allow 50 + 10 = 60 frames. A countdown already over counts as 0 and still gets the 10.
    int limit = static_cast<int>(std::ceil(left / engine::Engine::kFixedStep)) + 10;
    for (int i = 0; i < limit && !AdService::Video().rewardDelivered; ++i) engine.Frame();
    video = AdService::Video();
    if (video.rewardDelivered) return true;
    // No video and no raised reward means that it ended early. In any other case the frames ran
    // out while the reward was still due.
    if (!video.showing && !video.rewardRaised) reason = "the rewarded ad was closed before its reward";
    else reason = "the reward was not delivered within " + std::to_string(limit) + " frames";
    return false;
}

}  // namespace RunnerHooks
}  // namespace app
