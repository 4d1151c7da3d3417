#include "app/Services.h"

#include <filesystem>
#include <string>

#include "platform/AdService.h"
#include "platform/AppServices.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/TapHighlight.h"
#include "platform/Text.h"
#include "shell/SaveNotice.h"
#include "state/PlayerSettings.h"

namespace app {
namespace Services {

void Configure(const std::string& lang) {
    if (!lang.empty()) engine::AppServices::SetLanguageOverride(lang);
    engine::Text::SetJapanese(engine::AppServices::SystemLanguageIsJapanese());
}

void Install() {
    engine::Engine& engine = engine::Engine::Get();
    engine::Audio::SetDataRoot(engine::Resources::DataRoot());
    // A window's first frame does not wait for the sound device: with no sound server to
    // answer, opening it took 100 ms. Headless runs and the page open it at once.
    if (engine.Headless() || engine::Browser::Active()) {
        engine::Audio::Init();
    } else {
        engine::Engine::Service sound;
        sound.name = "sound device";
        sound.shown = [] { engine::Audio::Init(); };
        engine.AddService(sound);
    }

    engine::Engine::Service store;
    store.name = "store";
    // A relaunch opens the store where the last run had it (tests point it elsewhere).
    static std::string storeDir;
    store.launch = [] {
        engine::PreferenceStore& s = engine::PreferenceStore::Get();
        if (!s.IsOpen()) s.Open(storeDir.empty() ? engine::Engine::Get().DataDir() : storeDir);
    };
    // Whatever was not flushed is gone, as it would be for a real process.
    store.stop = [](bool clean) {
        engine::PreferenceStore& s = engine::PreferenceStore::Get();
        if (s.IsOpen()) storeDir = std::filesystem::path(s.Path()).parent_path().string();
        // A store in memory has no file to come back from: its flushed contents stand for it.
        if (s.InMemory()) s.Reopen(clean ? engine::PreferenceStore::ReopenMode::Restart : engine::PreferenceStore::ReopenMode::Kill);
        else if (clean) s.Close();
        else s.Reopen(engine::PreferenceStore::ReopenMode::Kill);
    };
    engine.AddService(store);

    // After the store: the player's text size, language and highlight come from it.
    engine::Engine::Service settings;
    settings.name = "player settings";
    settings.launch = [] { PlayerSettings::Restore(); };
    settings.overlay = [](engine::DrawContext& ctx) { engine::TapHighlight::Draw(ctx); };
    engine.AddService(settings);

    SaveNotice::Install();

    engine::AdService::SetReachability(
        [] { return engine::AppServices::InternetReachability() != engine::Reachability::NotReachable; });
    engine::AdService::Install();
}

bool Boot(const engine::EngineOptions& options, const std::string& lang, std::string& error) {
    Configure(lang);
    if (!engine::Engine::Get().Boot(options, error)) return false;
    Install();
    return true;
}

bool BootTool(engine::EngineOptions options, const std::string& lang, std::string& error) {
    options.headless = true;
    options.drawOnDemand = true;
    if (!Boot(options, lang, error)) return false;
    engine::Log::SetQuiet(true);
    return true;
}

}  // namespace Services
}  // namespace app
