/*
 * Keeps the player's reading aids in static fields and passes each change at once to the engine
 * part that applies it. Restore sends stored values through the same setters as a live change, so
 * an odd value is corrected in one place.
 */
#include "state/PlayerSettings.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/AppServices.h"
#include "platform/PreferenceStore.h"
#include "platform/TapHighlight.h"
#include "platform/Text.h"
#include "platform/TextLayout.h"
#include "state/Global.h"

bool PlayerSettings::highlight_ = false;
int PlayerSettings::textSize_ = 100;
PlayerSettings::Language PlayerSettings::lang_ = PlayerSettings::Language::System;

void PlayerSettings::Restore() {
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    SetHighlight(store.GetInt("highlight", 0) == 1);
    SetTextSize(store.GetInt("textsize", 100));
    SetLang(LangFromKey(store.GetString("lang", "system")));
}

void PlayerSettings::Write() {
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    store.SetInt("highlight", highlight_ ? 1 : 0);
    store.SetInt("textsize", textSize_);
    store.SetString("lang", LangKey(lang_));
}

void PlayerSettings::SetHighlight(bool on) {
    highlight_ = on;
    engine::TapHighlight::SetEnabled(on);
}

void PlayerSettings::SetTextSize(int percent) {
    // A stored value may be anything: into the allowed range first, so the distances below
    // cannot overflow.
    percent = std::clamp(percent, kTextSizes[0], kTextSizes[std::size(kTextSizes) - 1]);
    int best = kTextSizes[0];
    // Picks the smallest distance: for 140 they are 40, 15 and 10, so 150 is taken.
    for (int s : kTextSizes)
        if (std::abs(s - percent) < std::abs(best - percent)) best = s;
    textSize_ = best;
    engine::TextLayout::SetScale(best);
}

void PlayerSettings::SetLang(Language lang) {
    lang_ = lang;
    // lang_ keeps System itself, not the language it resolves to, so the device is asked again at
    // the next Restore.
    bool japanese = lang == Language::Japanese ||
                    (lang == Language::System && engine::AppServices::SystemLanguageIsJapanese());
    engine::Text::SetJapanese(japanese);
    // Without a Global nothing is lost: its OnCreate takes jpn from Text, which was set just
    // above.
    if (Global::instance) Global::instance->jpn = japanese;
}

// These spellings are in players' stores and LangFromKey must know each one; a changed spelling
// would turn a stored choice into System.
const char* PlayerSettings::LangKey(Language lang) {
    switch (lang) {
    case Language::English: return "en";
    case Language::Japanese: return "ja";
    default: return "system";
    }
}

PlayerSettings::Language PlayerSettings::LangFromKey(const std::string& key) {
    if (key == "en") return Language::English;
    if (key == "ja") return Language::Japanese;
    return Language::System;
}
