#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

namespace engine {

class AudioSource;

// One entry of the record of what was played where, kept for the play-script runner.
struct AudioEvent {
    enum Kind { Play, OneShot, Stop };
    long frame = 0;
    double time = 0;     // game clock, seconds
    std::string source;  // object name of the source
    Kind kind = Play;
    std::string clip;    // path under the data root ("" for a stop of a silent source)
    float volume = 1;
};

// What a source is sounding now.
struct AudioVoice {
    std::string source;  // object name of the source
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    float volume = 1;
    double startedAt = 0;  // game clock
    int channel = -1;      // mixer channel; -1 when the device is closed
};

// The process-wide sound service over the mixer. Whether a sound is still playing is
// decided by its length against the game clock, never by the device, so headless runs
// with a fixed step are deterministic and a missing sound card changes nothing but the
// silence.
class Audio {
public:
    // Opens the device. False when it cannot be opened: everything keeps working silently.
    static bool Init();
    static void Shutdown();
    static bool DeviceOpen();
    // The application went to the background or came back: the device holds its sounds.
    static void SetPaused(bool paused);

    // Clip paths are relative to this (absolute paths are taken as they are). Until it is
    // set, the resources' data root is used.
    static void SetDataRoot(const std::string& dir);
    static std::string DataRoot();

    // Loads a clip into the cache. False with a message when it is missing or unreadable.
    static bool Load(const Clip& clip, std::string& error);
    // Seconds; negative when the clip cannot be loaded.
    static double ClipLength(const Clip& clip);
    static void ClearCache();

    static const std::vector<AudioEvent>& Record();
    static void ClearRecord();

    // Clips sounding now on every source whose object has that name: the clip a Play
    // started (first, when there is one), then one-shots still sounding.
    static std::vector<std::string> PlayingClips(const std::string& sourceName);
    static std::vector<AudioVoice> Voices();

    // Used by AudioSource.
    // A voice sounds at sourceVolume * scale; the scale stays when the source's volume changes.
    static bool Start(AudioSource* owner, const Clip& clip, bool loop, bool oneShot, float sourceVolume,
                      float scale, std::string& error);
    static void StopOwner(AudioSource* owner, bool oneShotsToo);
    static void SetOwnerVolume(AudioSource* owner, float volume);
    static bool OwnerPlaying(const AudioSource* owner, bool oneShotsToo);
    static std::string OwnerClip(const AudioSource* owner);
    static void Note(const AudioSource* owner, AudioEvent::Kind kind, const std::string& clip, float volume);

    static constexpr int kChannels = 32;
    static constexpr int kMaxChannels = 128;
};

}  // namespace engine
