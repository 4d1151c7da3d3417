/*
 * Plays sound effects and music by number through two audio sources, which are looked up again on
 * each call; a call that finds no source does nothing. The first manager created becomes the
 * shared instance and outlives screen changes, while a later one destroys its own object. The
 * stored switches are read at creation, and a channel switched off ignores requests to play.
 */
#include "audio/AudioManager.h"

#include "platform/PreferenceStore.h"
#include "platform/Registry.h"

AudioManager* AudioManager::instance = nullptr;

AudioManager::~AudioManager() {
    // A duplicate manager also ends here, and must not clear the pointer to the one that stays.
    if (instance == this) instance = nullptr;
}

void AudioManager::OnCreate() {
    if (!instance) {
        instance = this;
        object().KeepAcrossScreens();
    } else {
        object().Destroy();
    }
    // Only a stored 0 switches a channel off; no value at all leaves it on.
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    if (store.GetInt("se", -1) == 0) se = false;
    if (store.GetInt("bgm", -1) == 0) bgm = false;
}

engine::AudioSource* AudioManager::MusicSource() const { return AudioSource_BGM.GetComponent<engine::AudioSource>(); }
engine::AudioSource* AudioManager::EffectSource() const { return AudioSource_SE.GetComponent<engine::AudioSource>(); }

void AudioManager::PlaySE(int soundNumber) {
    if (!se || soundNumber < 0 || soundNumber >= static_cast<int>(clip.size())) return;
    if (auto* s = EffectSource()) s->PlayOneShot(clip[soundNumber]);
}

void AudioManager::StopSE() {
    if (!se) return;
    if (auto* s = EffectSource()) s->Stop();
}

void AudioManager::PlayBGM(int soundNumber) {
    auto* s = MusicSource();
    // Music already playing wins: asking for piece 1 while piece 0 plays changes nothing, so call
    // StopBGM first to switch.
    if (!bgm || !s || s->IsPlaying() || soundNumber < 0 || soundNumber >= static_cast<int>(clip_bgm.size())) return;
    s->SetClip(clip_bgm[soundNumber]);
    s->Play();
}

void AudioManager::StopBGM() {
    // Does not test bgm, so music still playing can be stopped after the switch goes off.
    if (auto* s = MusicSource()) s->Stop();
}

void AudioManager::SetVolume_BGM(float vol) {
    if (auto* s = MusicSource()) s->SetVolume(vol);
}

void AudioManager::SetVolume_SE(float vol) {
    if (auto* s = EffectSource()) s->SetVolume(vol);
}

// The code plays effects and music by number: each list must hold every number it uses.
std::string AudioManager::ClipProblem() const {
    // Gives the list's length, or -1 if any path is empty, which fails every minimum: six effects
    // with one empty count 5, not 6, so -1. Longer lists pass.
    auto count = [](const std::vector<engine::Clip>& list) {
        int n = 0;
        for (const auto& c : list) n += c.path.empty() ? 0 : 1;
        return n == static_cast<int>(list.size()) ? n : -1;
    };
    if (count(clip) < Sfx::Count)
        return "clip needs " + std::to_string(Sfx::Count) + " sound effects, none empty (it has " + std::to_string(clip.size()) + ")";
    if (count(clip_bgm) < Music::Count)
        return "clip_bgm needs " + std::to_string(Music::Count) + " music pieces, none empty (it has " +
               std::to_string(clip_bgm.size()) + ")";
    return "";
}

namespace {
const bool registered = engine::Script<AudioManager>()
                            .Field("AudioSource_BGM", &AudioManager::AudioSource_BGM)
                            .Field("AudioSource_SE", &AudioManager::AudioSource_SE)
                            .Field("clip", &AudioManager::clip)
                            .Field("clip_bgm", &AudioManager::clip_bgm)
                            .Validate([](AudioManager& a) { return a.ClipProblem(); })
                            .Register();
}
