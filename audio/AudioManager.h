#pragma once
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "audio/Sounds.h"

// Owns the two audio channels: music (one looping piece) and effects (overlapping one-shots).
class AudioManager : public engine::Component {
public:
    static AudioManager* instance;

    engine::Obj AudioSource_BGM;  // object carrying the music source
    engine::Obj AudioSource_SE;   // object carrying the effect source
    std::vector<engine::Clip> clip;
    std::vector<engine::Clip> clip_bgm;
    bool se = true;
    bool bgm = true;

    void PlaySE(int soundNumber);
    void StopSE();
    void PlayBGM(int soundNumber);
    void StopBGM();
    // "" when the clip lists hold every effect and piece the code plays, else what is wrong.
    std::string ClipProblem() const;
    void SetVolume_BGM(float vol);
    void SetVolume_SE(float vol);

    engine::AudioSource* MusicSource() const;
    engine::AudioSource* EffectSource() const;

    ~AudioManager() override;

protected:
    void OnCreate() override;
};
