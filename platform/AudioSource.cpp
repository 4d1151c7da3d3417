/*
 * Lets an object sound one main clip plus overlapping one-shots. Audio lists the voices under this
 * component's pointer, and the methods here start, stop or query them by it, so no playing state
 * is kept on this side.
 */
#include "platform/AudioSource.h"

#include <cmath>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace engine {

namespace {
const bool registered = Script<AudioSource>()
                            .Field("clip", &AudioSource::clip)
                            .Field("loop", &AudioSource::loop)
                            .Field("volume", &AudioSource::volume)
                            .Field("playOnStart", &AudioSource::playOnStart)
                            .Handler("Play", &AudioSource::Play)
                            .Handler("Stop", &AudioSource::Stop)
                            .Register();

float Clamp01(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}
}  // namespace

bool AudioSource::Registered() { return registered; }

// Voices read their source's name through a raw pointer, so they must be gone before it is.
AudioSource::~AudioSource() {
    // Whatever the source was sounding ends with it; nothing else owns those channels.
    Audio::StopOwner(this, true);
}

void AudioSource::OnStart() {
    if (playOnStart) Play();
}

// Replaces the main clip but lets one-shots ring on. The old clip stops first, so a failed start
// does not bring it back.
void AudioSource::Play() {
    Audio::StopOwner(this, false);
    if (!Audio::Start(this, clip, loop, false, Volume(), 1.0f, lastError_)) {
        Log::Error("audio: " + object().Name() + ": " + lastError_);
        return;
    }
    lastError_.clear();
    Audio::Note(this, AudioEvent::Play, clip.path, Volume());
}

void AudioSource::Stop() {
    // Read before stopping, which erases the voice that holds the clip's path.
    std::string current = CurrentClip();
    Audio::StopOwner(this, true);
    Audio::Note(this, AudioEvent::Stop, current, Volume());
}

bool AudioSource::IsPlaying() const { return Audio::OwnerPlaying(this, true); }

// The scale stays with the voice: volume 0.5 and scale 0.5 sound at 0.25, and SetVolume(1) raises
// that to 0.5.
void AudioSource::PlayOneShot(const Clip& oneShot, float volumeScale) {
    float scale = Clamp01(volumeScale);
    if (!Audio::Start(this, oneShot, false, true, Volume(), scale, lastError_)) {
        Log::Error("audio: " + object().Name() + ": " + lastError_);
        return;
    }
    lastError_.clear();
    Audio::Note(this, AudioEvent::OneShot, oneShot.path, Volume() * scale);
}

void AudioSource::SetVolume(float value) {
    volume = Clamp01(value);
    Audio::SetOwnerVolume(this, volume);
}

// The public field can hold any value, so it is clamped on reading.
float AudioSource::Volume() const { return Clamp01(volume); }

std::string AudioSource::CurrentClip() const { return Audio::OwnerClip(this); }

}  // namespace engine
