#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

// The settings window of the game screen: the effect and music switches and volumes, the
// way back to the title, how to play and the privacy policy. The sound settings themselves
// belong to the audio manager; the window shows and changes them.
class SystemWindow : public engine::Component {
public:
    SystemWindow();

    engine::Obj system;
    engine::Obj se_bg;  // carries the Image of the effect switch
    engine::Sprite se_on;
    engine::Sprite se_off;
    engine::Obj bgm_bg;  // carries the Image of the music switch
    engine::Sprite bgm_on;
    engine::Sprite bgm_off;
    engine::Obj slider_bgm;
    engine::Obj slider_se;
    engine::Obj howtoplay;
    // The reading and tapping aids: the highlight switch, and the labels that show the text
    // size and the language chosen.
    engine::Obj highlight_bg;
    engine::Obj textsize_value;
    engine::Obj lang_value;
    std::string url;

    // What the language button can say, English and Japanese (empty: the same in both).
    struct Label {
        const char* text;
        const char* ja;
    };
    static const Label kLanguageLabels[3];  // the system's, English, Japanese

    static constexpr const char* kDefaultUrl = "https://smallstudio.example/quova/privacy.html";

    void OnOpen();
    void OnClose();
    void OnSE();
    void OnBGM();
    void OnVolumeBGM();
    void OnVolumeSE();
    void Titlebutton();
    void Howtobutton();
    void Howto_closebutton();
    void Onclick_link();
    void OnHighlight();
    void OnTextSize();   // 100 %, 125 %, 150 %, round again
    void OnLanguage();   // the system's, English, Japanese, round again

protected:
    void OnStart() override;

private:
    void ShowSwitch(engine::Obj widget, const engine::Sprite& sprite);
    static float SliderValue(engine::Obj slider);
    void ShowAids();
};
