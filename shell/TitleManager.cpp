/*
 * Runs the title's choice between a new game and the saved one. Both paths leave their choice in
 * Global's load flag and then load the game screen; a new game passes through New_ok first when
 * readable progress exists.
 */
#include "shell/TitleManager.h"

#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "shell/PremisePanel.h"
#include "shell/Splash.h"
#include "state/Global.h"
#include "state/SaveGame.h"
#include "shell/Screens.h"

// Any readable progress is a game to continue: a place that cannot be built is mended on loading.
bool TitleManager::SavedGameExists() { return SaveGame::Exists(engine::PreferenceStore::Get()); }

// The continue button is active only with a save to load. A sound effect still playing from the
// screen before is stopped.
void TitleManager::OnCreate() {
    LoadBtn.SetActive(SavedGameExists());
    AudioManager::instance->StopSE();
}

void TitleManager::OnStart() { New_ok.Hide(); }

void TitleManager::PushStartButton() {
    if (SavedGameExists()) {
        New_ok.Show();
        return;
    }
    NewGame();
}

void TitleManager::OkButton() { NewGame(); }

void TitleManager::NoButton() { New_ok.Hide(); }

void TitleManager::OnLoadBtn() {
    Global::instance->load = true;
    AudioManager::instance->PlaySE(Sfx::Start);
    // bgm_kumori is true when the last arrival left the town's piece as the current music.
    if (Global::instance->bgm_kumori) AudioManager::instance->PlayBGM(Music::Town);
    engine::World::Get().LoadScreen(Screens::Game);
}

// Shared by the direct path and the confirmed one. Deletion comes first, so the launched mark, the
// load flag and the reset wheels are set after it and are not undone by it.
void TitleManager::NewGame() {
    Global* g = Global::instance;
    g->SaveDataDelete();
    Splash::RememberLaunch();
    g->load = false;
    AudioManager::instance->PlaySE(Sfx::Start);
    g->ResetWheels();
    PremisePanel::Arm();
    engine::World::Get().LoadScreen(Screens::Game);
}

namespace {
const bool registered = engine::Script<TitleManager>()
                            .Field("LoadBtn", &TitleManager::LoadBtn)
                            .Field("New_ok", &TitleManager::New_ok)
                            .Handler("PushStartButton", &TitleManager::PushStartButton)
                            .Handler("OkButton", &TitleManager::OkButton)
                            .Handler("NoButton", &TitleManager::NoButton)
                            .Handler("OnLoadBtn", &TitleManager::OnLoadBtn)
                            .Register();
}
