#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/VorbisInfo.h"
#include "platform/World.h"

namespace engine {

namespace {

struct CachedClip {
    Mix_Chunk* chunk = nullptr;  // only while the device is open
    double length = 0;
};

struct Voice {
    AudioSource* owner = nullptr;
    std::string sourceName;
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    float scale = 1;
    float volume = 1;
    double start = 0;
    double length = 0;
    int channel = -1;
};

struct State {
    bool open = false;
    bool rootSet = false;
    std::string root;
    int allocated = 0;
    std::map<std::string, CachedClip> cache;
    std::vector<AudioEvent> record;
    std::vector<Voice> voices;
};

// Never destroyed: sources may still be torn down by the world's own static destructor.
State& S() {
    static State* state = new State;
    return *state;
}

double Now() { return World::Get().Clock().now; }

bool Alive(const Voice& v, double now) {
    // A clock that went backwards means the world was reset: nothing from before sounds.
    if (now < v.start) return false;
    return v.loop || now < v.start + v.length;
}

void Prune() {
    double now = Now();
    auto& voices = S().voices;
    voices.erase(std::remove_if(voices.begin(), voices.end(), [now](const Voice& v) { return !Alive(v, now); }),
                 voices.end());
}

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void Halt(Voice& v) {
    if (S().open && v.channel >= 0) Mix_HaltChannel(v.channel);
    v.channel = -1;
}

bool Owned(int channel) {
    for (const Voice& v : S().voices)
        if (v.channel == channel) return true;
    return false;
}

// A channel for a new voice. The game clock and the device disagree on when a sound ends
// (headless runs outpace real time), so a channel is free only when neither holds it;
// failing that, a channel the game clock has finished with, then the oldest voice.
int FreeChannel() {
    State& s = S();
    for (int c = 0; c < s.allocated; ++c)
        if (!Owned(c) && !Mix_Playing(c)) return c;
    if (s.allocated < Audio::kMaxChannels) {
        int first = s.allocated;
        s.allocated = Mix_AllocateChannels(std::min(Audio::kMaxChannels, s.allocated + 16));
        if (s.allocated > first) return first;
    }
    for (int c = 0; c < s.allocated; ++c)
        if (!Owned(c)) {
            Mix_HaltChannel(c);
            return c;
        }
    auto oldest = s.voices.end();
    for (auto it = s.voices.begin(); it != s.voices.end(); ++it) {
        if (it->channel < 0) continue;
        if (oldest == s.voices.end() || (it->oneShot && !oldest->oneShot) ||
            (it->oneShot == oldest->oneShot && it->start < oldest->start))
            oldest = it;
    }
    if (oldest == s.voices.end()) return -1;
    int c = oldest->channel;
    Halt(*oldest);
    s.voices.erase(oldest);
    return c;
}

void Sound(Voice& v, Mix_Chunk* chunk, int channel) {
    Mix_Volume(channel, MixVolume(v.volume));
    v.channel = Mix_PlayChannel(channel, chunk, v.loop ? -1 : 0);
    if (v.channel < 0) Log::Error("audio: cannot play '" + v.clip + "': " + Mix_GetError());
}

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return Audio::DataRoot() + "/" + path;
}

double LengthOf(Uint32 bytes, int freq, SDL_AudioFormat format, int channels) {
    int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (freq <= 0 || frameBytes <= 0) return 0;
    return static_cast<double>(bytes / frameBytes) / freq;
}

CachedClip* Fetch(const Clip& clip, std::string& error) {
    State& s = S();
    if (clip.empty()) {
        error = "no sound clip set";
        return nullptr;
    }
    auto it = s.cache.find(clip.path);
    if (it != s.cache.end() && (!s.open || it->second.chunk)) return &it->second;

    std::string full = FullPath(clip.path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        error = "sound clip '" + clip.path + "' not found (" + full + ")";
        return nullptr;
    }
    CachedClip loaded;
    if (s.open) {
        loaded.chunk = Mix_LoadWAV(full.c_str());
        if (!loaded.chunk) {
            error = "cannot read sound clip '" + clip.path + "': " + Mix_GetError();
            return nullptr;
        }
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        loaded.length = LengthOf(loaded.chunk->alen, freq, format, channels);
    } else {
        // No device: only the length is needed, to tell how long the clip sounds.
        if (VorbisInfo::LooksLikeOgg(full)) {
            VorbisInfo info;
            std::string why;
            if (!VorbisInfo::ReadFile(full, info, why)) {
                error = "cannot read sound clip '" + clip.path + "': " + why;
                return nullptr;
            }
            loaded.length = info.Seconds();
        } else {
            SDL_AudioSpec spec;
            Uint8* buffer = nullptr;
            Uint32 bytes = 0;
            if (!SDL_LoadWAV(full.c_str(), &spec, &buffer, &bytes)) {
                error = "cannot read sound clip '" + clip.path + "': " + SDL_GetError();
                return nullptr;
            }
            SDL_FreeWAV(buffer);
            loaded.length = LengthOf(bytes, spec.freq, spec.format, spec.channels);
        }
    }
    if (it != s.cache.end()) {
        it->second = loaded;
        return &it->second;
    }
    return &s.cache.emplace(clip.path, loaded).first->second;
}

void FreeCache() {
    for (auto& [path, c] : S().cache)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    S().cache.clear();
}

const std::string& NameOf(const Voice& v) {
    // The owner is alive while its voice is listed: its destructor removes them.
    const std::string& name = v.owner->object().Name();
    return name.empty() ? v.sourceName : name;
}

}  // namespace

bool Audio::Init() {
    State& s = S();
    AudioSource::Registered();
    if (s.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("audio: no sound device, playing silently: ") + SDL_GetError());
        return false;
    }
    // The mix runs at the clips' own rate and SDL converts it for the device as one
    // continuous stream: the mixer's converter for decoded (Ogg) clips drops the last few
    // milliseconds of a clip whenever it resamples, which a looping track would hear as a
    // hiccup every time round. 512 frames keep the latency of 1024 at 44.1 kHz.
    if (Mix_OpenAudioDevice(22050, MIX_DEFAULT_FORMAT, 2, 512, nullptr, 0) != 0) {
        Log::Error(std::string("audio: cannot open the sound device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.allocated = Mix_AllocateChannels(kChannels);
    s.open = true;
    FreeCache();  // entries loaded without a device hold no samples
    // What sounds by the clock already (a window's device opens after its first frame) is
    // heard from now on, from its start.
    double now = Now();
    for (size_t i = 0; i < s.voices.size(); ++i) {
        if (s.voices[i].channel >= 0 || !Alive(s.voices[i], now)) continue;
        std::string error;
        CachedClip* c = Fetch(Clip{s.voices[i].clip}, error);
        if (!c || !c->chunk) continue;
        size_t count = s.voices.size();
        int channel = FreeChannel();
        if (channel < 0 || s.voices.size() != count) break;  // every channel is taken
        Sound(s.voices[i], c->chunk, channel);
    }
    return true;
}

void Audio::Shutdown() {
    State& s = S();
    if (!s.open) return;
    Mix_HaltChannel(-1);
    // What was sounding carries on by the clock, silently.
    for (Voice& v : s.voices) v.channel = -1;
    FreeCache();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.allocated = 0;
}

bool Audio::DeviceOpen() { return S().open; }

void Audio::SetPaused(bool paused) {
    if (!S().open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void Audio::SetDataRoot(const std::string& dir) {
    State& s = S();
    if (s.rootSet && s.root == dir) return;
    s.root = dir;
    s.rootSet = !dir.empty();
    ClearCache();
}

std::string Audio::DataRoot() { return S().rootSet ? S().root : Resources::DataRoot(); }

bool Audio::Load(const Clip& clip, std::string& error) { return Fetch(clip, error) != nullptr; }

double Audio::ClipLength(const Clip& clip) {
    std::string error;
    CachedClip* c = Fetch(clip, error);
    return c ? c->length : -1;
}

void Audio::ClearCache() {
    // Chunks still sounding must not be freed under the mixer.
    for (Voice& v : S().voices) Halt(v);
    FreeCache();
}

const std::vector<AudioEvent>& Audio::Record() { return S().record; }
void Audio::ClearRecord() { S().record.clear(); }

std::vector<std::string> Audio::PlayingClips(const std::string& sourceName) {
    Prune();
    std::vector<std::string> out;
    for (const Voice& v : S().voices)
        if (!v.oneShot && NameOf(v) == sourceName) out.push_back(v.clip);
    for (const Voice& v : S().voices)
        if (v.oneShot && NameOf(v) == sourceName) out.push_back(v.clip);
    return out;
}

std::vector<AudioVoice> Audio::Voices() {
    Prune();
    std::vector<AudioVoice> out;
    for (const Voice& v : S().voices)
        out.push_back({NameOf(v), v.clip, v.oneShot, v.loop, v.volume, v.start, v.channel});
    return out;
}

bool Audio::Start(AudioSource* owner, const Clip& clip, bool loop, bool oneShot, float sourceVolume, float scale,
                  std::string& error) {
    State& s = S();
    Prune();
    CachedClip* c = Fetch(clip, error);
    if (!c) return false;
    Voice v;
    v.owner = owner;
    v.sourceName = owner->object().Name();
    v.clip = clip.path;
    v.oneShot = oneShot;
    v.loop = loop;
    v.scale = scale;
    v.volume = sourceVolume * scale;
    v.start = Now();
    v.length = c->length;
    if (s.open && c->chunk) {
        int channel = FreeChannel();
        if (channel >= 0) Sound(v, c->chunk, channel);
    }
    s.voices.push_back(v);
    return true;
}

void Audio::StopOwner(AudioSource* owner, bool oneShotsToo) {
    auto& voices = S().voices;
    for (Voice& v : voices)
        if (v.owner == owner && (oneShotsToo || !v.oneShot)) Halt(v);
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [&](const Voice& v) { return v.owner == owner && (oneShotsToo || !v.oneShot); }),
                 voices.end());
}

void Audio::SetOwnerVolume(AudioSource* owner, float volume) {
    for (Voice& v : S().voices) {
        if (v.owner != owner) continue;
        v.volume = volume * v.scale;
        if (S().open && v.channel >= 0) Mix_Volume(v.channel, MixVolume(v.volume));
    }
}

bool Audio::OwnerPlaying(const AudioSource* owner, bool oneShotsToo) {
    double now = Now();
    for (const Voice& v : S().voices)
        if (v.owner == owner && (oneShotsToo || !v.oneShot) && Alive(v, now)) return true;
    return false;
}

std::string Audio::OwnerClip(const AudioSource* owner) {
    double now = Now();
    for (const Voice& v : S().voices)
        if (v.owner == owner && !v.oneShot && Alive(v, now)) return v.clip;
    return "";
}

void Audio::Note(const AudioSource* owner, AudioEvent::Kind kind, const std::string& clip, float volume) {
    const GameClock& clock = World::Get().Clock();
    S().record.push_back({clock.frame, clock.now, owner->object().Name(), kind, clip, volume});
}

}  // namespace engine
