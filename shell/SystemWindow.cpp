/*
 * Turns taps in the settings window into changes of shared state and redraws the controls from
 * that state. Sound switches and volumes go through AudioManager::instance; the text size,
 * language and highlight choices go through PlayerSettings. A switch or choice handler changes the
 * value first and then refreshes the picture or label, so what is shown follows what is held. The
 * two sound switches change only in memory until OnClose puts them in the preference store.
 */
#include "shell/SystemWindow.h"

#include <iterator>

#include "platform/AppServices.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "audio/Sounds.h"
#include "shell/Screens.h"
#include "state/PlayerSettings.h"

// Indexed by the numeric value of PlayerSettings::Language, so the order here must match that
// enum.
const SystemWindow::Label SystemWindow::kLanguageLabels[3] = {
    {"Device", "端末に合わせる"}, {"English", ""}, {"日本語", ""}};

// The privacyPolicyUrl setting supplies the link, with kDefaultUrl handed over as the fallback.
SystemWindow::SystemWindow() : url(engine::Settings::GetString("privacyPolicyUrl", kDefaultUrl)) {}

// A widget with no Image component is passed over; the setting behind the switch still changes.
void SystemWindow::ShowSwitch(engine::Obj widget, const engine::Sprite& sprite) {
    if (auto* image = widget.GetComponent<engine::Image>()) image->sprite = sprite;
}

// Falls back to 1.0 when the object has no Slider, so a volume handler then asks for 1.0 rather
// than silence.
float SystemWindow::SliderValue(engine::Obj slider) {
    auto* s = slider.GetComponent<engine::Slider>();
    return s ? s->value : 1.0f;
}

// Copies the live sound state into the controls. The audio manager has to exist by now, since its
// flags are read at once.
void SystemWindow::OnStart() {
    AudioManager* audio = AudioManager::instance;
    ShowSwitch(se_bg, audio->se ? se_on : se_off);
    ShowSwitch(bgm_bg, audio->bgm ? bgm_on : bgm_off);
    // The volumes live in the kept audio sources, so they carry over from earlier visits.
    if (auto* s = slider_bgm.GetComponent<engine::Slider>())
        if (auto* source = audio->MusicSource()) s->SetValueWithoutNotify(source->Volume());
    // A missing slider or source leaves the control at the value it already has.
    if (auto* s = slider_se.GetComponent<engine::Slider>())
        if (auto* source = audio->EffectSource()) s->SetValueWithoutNotify(source->Volume());
    howtoplay.Hide();
    ShowAids();
}

// Rereads PlayerSettings each time, so the handlers call it after their setter. The highlight
// switch borrows the effect switch's sprites.
void SystemWindow::ShowAids() {
    ShowSwitch(highlight_bg, PlayerSettings::Highlight() ? se_on : se_off);
    if (auto* t = textsize_value.GetComponent<engine::Text>()) {
        t->text = std::to_string(PlayerSettings::TextSize()) + " %";
        // The percentage reads the same in both languages, so a Japanese text left from before
        // must go.
        t->ja.clear();
    }
    if (auto* t = lang_value.GetComponent<engine::Text>()) {
        const Label& label = kLanguageLabels[static_cast<int>(PlayerSettings::Lang())];
        t->text = label.text;
        t->ja = label.ja;
    }
}

void SystemWindow::OnHighlight() {
    PlayerSettings::SetHighlight(!PlayerSettings::Highlight());
    ShowAids();
}

void SystemWindow::OnTextSize() {
    const int count = static_cast<int>(std::size(PlayerSettings::kTextSizes));
    // Stays 0 when the current size is not in the list, so an unknown size goes to the first
    // entry. With three sizes, index 1 gives 2 and index 2 gives (2 + 1) % 3 = 0.
    int next = 0;
    for (int i = 0; i < count; ++i)
        if (PlayerSettings::kTextSizes[i] == PlayerSettings::TextSize()) next = (i + 1) % count;
    PlayerSettings::SetTextSize(PlayerSettings::kTextSizes[next]);
    ShowAids();
}

void SystemWindow::OnLanguage() {
    using L = PlayerSettings::Language;
    L now = PlayerSettings::Lang();
    // A value that is neither System nor English goes back to System, which closes the circle.
    PlayerSettings::SetLang(now == L::System ? L::English : now == L::English ? L::Japanese : L::System);
    ShowAids();
}

void SystemWindow::OnOpen() { system.Show(); }

// Puts the two switches into the store as 1 or 0, however often they were tapped since the window
// opened. The volumes are not among the values set here.
void SystemWindow::OnClose() {
    system.Hide();
    // Flushed by the next save that flushes.
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    store.SetInt("se", AudioManager::instance->se ? 1 : 0);
    store.SetInt("bgm", AudioManager::instance->bgm ? 1 : 0);
    PlayerSettings::Write();
}

void SystemWindow::OnSE() {
    AudioManager* audio = AudioManager::instance;
    // Only the flag and the picture change here; the store waits for OnClose.
    audio->se = !audio->se;
    ShowSwitch(se_bg, audio->se ? se_on : se_off);
}

void SystemWindow::OnBGM() {
    AudioManager* audio = AudioManager::instance;
    // Turning off stops the piece at once and ends here; the lines after this block handle only
    // turning on.
    if (audio->bgm) {
        audio->bgm = false;
        audio->StopBGM();
        ShowSwitch(bgm_bg, bgm_off);
        return;
    }
    audio->bgm = true;
    ShowSwitch(bgm_bg, bgm_on);
    // Music starts again just on the game screen, and with the town piece; elsewhere only the flag
    // and the switch change.
    if (engine::World::Get().ActiveScreen() == Screens::Game) audio->PlayBGM(Music::Town);
}

// Reads the slider itself, since the handler receives no value.
void SystemWindow::OnVolumeBGM() { AudioManager::instance->SetVolume_BGM(SliderValue(slider_bgm)); }

void SystemWindow::OnVolumeSE() { AudioManager::instance->SetVolume_SE(SliderValue(slider_se)); }

// Both kinds of sound are stopped before the screen changes, because the audio sources outlive it.
void SystemWindow::Titlebutton() {
    AudioManager::instance->StopSE();
    AudioManager::instance->StopBGM();
    engine::World::Get().LoadScreen(Screens::Title);
}

void SystemWindow::Howtobutton() { howtoplay.Show(); }

void SystemWindow::Howto_closebutton() { howtoplay.Hide(); }

void SystemWindow::Onclick_link() { engine::AppServices::OpenURL(url); }

namespace {
// Templates reach the fields and handlers through these strings, so renaming one here breaks any
// template that uses it.
const bool registered = engine::Script<SystemWindow>()
                            .Field("system", &SystemWindow::system)
                            .Field("se_bg", &SystemWindow::se_bg)
                            .Field("se_on", &SystemWindow::se_on)
                            .Field("se_off", &SystemWindow::se_off)
                            .Field("bgm_bg", &SystemWindow::bgm_bg)
                            .Field("bgm_on", &SystemWindow::bgm_on)
                            .Field("bgm_off", &SystemWindow::bgm_off)
                            .Field("slider_bgm", &SystemWindow::slider_bgm)
                            .Field("slider_se", &SystemWindow::slider_se)
                            .Field("howtoplay", &SystemWindow::howtoplay)
                            .Field("url", &SystemWindow::url)
                            .Field("highlight_bg", &SystemWindow::highlight_bg)
                            .Field("textsize_value", &SystemWindow::textsize_value)
                            .Field("lang_value", &SystemWindow::lang_value)
                            .Handler("OnOpen", &SystemWindow::OnOpen)
                            .Handler("OnClose", &SystemWindow::OnClose)
                            .Handler("OnSE", &SystemWindow::OnSE)
                            .Handler("OnBGM", &SystemWindow::OnBGM)
                            .Handler("OnVolumeBGM", &SystemWindow::OnVolumeBGM)
                            .Handler("OnVolumeSE", &SystemWindow::OnVolumeSE)
                            .Handler("Titlebutton", &SystemWindow::Titlebutton)
                            .Handler("Howtobutton", &SystemWindow::Howtobutton)
                            .Handler("Howto_closebutton", &SystemWindow::Howto_closebutton)
                            .Handler("Onclick_link", &SystemWindow::Onclick_link)
                            .Handler("OnHighlight", &SystemWindow::OnHighlight)
                            .Handler("OnTextSize", &SystemWindow::OnTextSize)
                            .Handler("OnLanguage", &SystemWindow::OnLanguage)
                            .Register();
}
