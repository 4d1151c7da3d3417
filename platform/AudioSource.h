#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

namespace engine {

// A sound emitter on a scene object: one clip started by Play (music, a loop) and any
// number of fire-and-forget one-shots on top. Registered as "AudioSource" with the fields
// clip, loop, volume and playOnStart and the handlers Play and Stop.
class AudioSource : public Component {
public:
    Clip clip;
    bool loop = false;
    float volume = 1;  // 0..1; out-of-range values are clamped when used
    bool playOnStart = false;

    ~AudioSource() override;

    // Plays `clip` from its start, replacing what an earlier Play started (one-shots go on).
    // A missing clip goes to the error log and leaves the source silent.
    void Play();
    // Stops everything this source sounds, one-shots included.
    void Stop();
    // True while anything this source started is sounding; a loop sounds until stopped.
    bool IsPlaying() const;
    // Overlapping one-shots all sound; `volumeScale` multiplies the source's volume.
    void PlayOneShot(const Clip& oneShot, float volumeScale = 1.0f);

    // Takes effect at the next Play.
    void SetClip(const Clip& next) { clip = next; }
    const Clip& GetClip() const { return clip; }
    void SetLoop(bool value) { loop = value; }
    // Applies at once to everything sounding and to later plays.
    void SetVolume(float value);
    float Volume() const;

    // The clip the last Play started while it still sounds, else "".
    std::string CurrentClip() const;
    // The message of the last failed Play or PlayOneShot, "" after a success.
    const std::string& LastError() const { return lastError_; }

    // Referenced by the audio service so this registration is always linked in.
    static bool Registered();

protected:
    void OnStart() override;

private:
    std::string lastError_;
};

}  // namespace engine
