#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace engine {

// Keyframes of position, sprite and visibility over time for objects below this one, with
// events that call handlers by name. Speed 0 holds the animation where it is.
class Animation : public Component {
public:
    float length = 1.0f;
    float speed = 1.0f;
    bool loop = false;
    bool playOnStart = true;

    struct PositionKey { float t, x, y; };
    struct SpriteKey { float t; std::string sprite; };
    struct ActiveKey { float t; bool active; };
    struct Track {
        std::string target;  // path below this object; "" is the object itself
        std::vector<PositionKey> position;
        std::vector<SpriteKey> sprite;
        std::vector<ActiveKey> active;
    };
    struct Event {
        float t;
        Binding call;
    };
    std::vector<Track> tracks;
    std::vector<Event> events;
    std::string parseError;

    void Play();  // from the start
    void Stop();
    bool Playing() const { return playing_; }
    float Time() const { return time_; }
    void SetSpeed(float s) { speed = s; }

    // Parsing of the raw data fields (engine-internal).
    static void ParseTracks(Animation& a, const FieldValue& v);
    static void ParseEvents(Animation& a, const FieldValue& v);

protected:
    void OnStart() override;
    void OnFrame() override;
    double StillFor() const override { return playing_ ? 0 : kStillForever; }

private:
    void Apply(float t);
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace engine
