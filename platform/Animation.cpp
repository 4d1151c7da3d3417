/*
 * Moves objects, swaps their sprites and shows or hides them along keyframe tracks, calling
 * handlers at set times. The parsers fill the tracks and events from YAML. Play rewinds; while
 * playing, OnFrame advances time_ by the clock's delta times speed, runs the events passed, and
 * lets Apply pose the targets.
 */
#include "platform/Animation.h"

#include <yaml-cpp/yaml.h>

#include "platform/BindingCall.h"
#include "platform/Image.h"
#include "platform/World.h"

namespace engine {

void Animation::OnStart() {
    if (playOnStart) Play();
}

// Restarts from zero even while playing, and applies the first pose without waiting for a frame.
void Animation::Play() {
    playing_ = true;
    time_ = 0;
    Apply(0);
}

void Animation::Stop() { playing_ = false; }

void Animation::OnFrame() {
    if (!playing_) return;
    float before = time_;
    time_ += World::Get().Clock().delta * speed;
    bool ended = time_ >= length;
    // Clamping lands the last frame on the end pose: with length 1, a step from 0.98 to 1.03 is
    // applied as 1.
    if (ended && !loop) time_ = length;
    // The window excludes before and includes time_, so an event at 0.5 fires in the step 0.4 to
    // 0.5 and not again in 0.5 to 0.6.
    for (const Event& e : events)
        if (e.t > before && e.t <= time_) {
            CallBinding(e.call, object());
            // The handler may have destroyed this object, so the remaining events and the pose are
            // dropped.
            if (!object().Valid() || object().Get()->pendingDestroy) return;
        }
    // Subtracting keeps the overshoot: 1.03 with length 1 goes on at 0.03.
    if (ended && loop) time_ -= length;
    Apply(time_);
    if (ended && !loop) playing_ = false;
}

void Animation::Apply(float t) {
    for (const Track& track : tracks) {
        Obj target = track.target.empty() ? object() : object().Child(track.target);
        if (!target.Valid()) continue;
        if (!track.position.empty()) {
            const auto& keys = track.position;
            // Holds the first key before its time and the last from its time on; between two it is
            // linear. Keys (0, 0, 0) and (2, 10, 20) at t 0.5 give u 0.25 and position (2.5, 5).
            // Keys must be listed in rising time.
            PositionKey k = keys.front();
            if (t >= keys.back().t) {
                k = keys.back();
            } else {
                for (size_t i = 0; i + 1 < keys.size(); ++i)
                    if (t >= keys[i].t && t < keys[i + 1].t) {
                        float span = keys[i + 1].t - keys[i].t;
                        float u = span > 0 ? (t - keys[i].t) / span : 1;
                        k = {t, keys[i].x + (keys[i + 1].x - keys[i].x) * u, keys[i].y + (keys[i + 1].y - keys[i].y) * u};
                    }
            }
            target.SetPosition(k.x, k.y);
        }
        if (!track.sprite.empty()) {
            // Steps instead of blending: the last listed key at or before t wins, and with none
            // the image is left alone.
            const SpriteKey* current = nullptr;
            for (const auto& k : track.sprite)
                if (k.t <= t) current = &k;
            if (current)
                if (Image* img = target.GetComponent<Image>()) img->sprite = Sprite{current->sprite};
        }
        if (!track.active.empty()) {
            const ActiveKey* current = nullptr;
            for (const auto& k : track.active)
                if (k.t <= t) current = &k;
            if (current) target.SetActive(current->active);
        }
    }
}

// A malformed entry ends the parse but keeps the tracks before it; the message waits in parseError
// for Validate.
void Animation::ParseTracks(Animation& a, const FieldValue& v) {
    const YAML::Node& node = *static_cast<const YAML::Node*>(v.raw);
    a.tracks.clear();
    try {
        if (!node.IsSequence()) throw YAML::Exception(node.Mark(), "tracks must be a list");
        for (const auto& tn : node) {
            Track t;
            if (tn["target"]) t.target = tn["target"].as<std::string>();
            if (tn["position"])
                for (const auto& k : tn["position"]) t.position.push_back({k[0].as<float>(), k[1].as<float>(), k[2].as<float>()});
            if (tn["sprite"])
                for (const auto& k : tn["sprite"]) t.sprite.push_back({k[0].as<float>(), k[1].as<std::string>()});
            if (tn["active"])
                for (const auto& k : tn["active"]) t.active.push_back({k[0].as<float>(), k[1].as<bool>()});
            a.tracks.push_back(std::move(t));
        }
    } catch (const YAML::Exception& e) {
        a.parseError = "tracks: " + std::string(e.what());
    }
}

void Animation::ParseEvents(Animation& a, const FieldValue& v) {
    const YAML::Node& node = *static_cast<const YAML::Node*>(v.raw);
    a.events.clear();
    try {
        if (!node.IsSequence()) throw YAML::Exception(node.Mark(), "events must be a list");
        for (const auto& en : node) {
            Event e;
            e.t = en[0].as<float>();
            std::string text = en[1].as<std::string>();
            size_t dot = text.find('.');
            const ClassInfo* cls = dot == std::string::npos ? nullptr : Registry::Get().Find(text.substr(0, dot));
            const HandlerInfo* h = cls ? cls->FindHandler(text.substr(dot + 1)) : nullptr;
            // Events pass no argument, so handlers that take one are refused. Such an event is
            // dropped and the rest are still parsed.
            if (!h || h->arg != ArgKind::None) {
                a.parseError = "event \"" + text + "\": no such handler without argument";
                continue;
            }
            e.call.cls = cls;
            e.call.handler = h;
            e.call.text = text;
            a.events.push_back(e);
        }
    } catch (const YAML::Exception& e) {
        a.parseError = "events: " + std::string(e.what());
    }
}

void RegisterAnimationWidget() {
    Script<Animation>()
                            .Field("length", &Animation::length)
                            .Field("speed", &Animation::speed)
                            .Field("loop", &Animation::loop)
                            .Field("playOnStart", &Animation::playOnStart)
                            .RawField("tracks", &Animation::ParseTracks)
                            .RawField("events", &Animation::ParseEvents)
                            .Validate([](Animation& a) { return a.parseError; })
                            .Register();
}

}  // namespace engine
