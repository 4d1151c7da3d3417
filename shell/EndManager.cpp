/*
 * Picks which of two ending panels to show from the flags in Global, then leads on to the game,
 * the title or a web page. Both buttons that change the screen stop the music before loading the
 * next one.
 */
#include "shell/EndManager.h"

#include "platform/AppServices.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "state/Global.h"
#include "shell/Screens.h"

EndManager::EndManager() : url(engine::Settings::GetString("storePageUrl")) {}

void EndManager::OnStart() {
    Global* g = Global::instance;
    if (g->from_end1) {
        AudioManager::instance->StopBGM();
        AudioManager::instance->PlayBGM(Music::House);
        end1.Show();
        end2.Hide();
    }
    // Overrides the choice above when both flags are set, leaving end2 on show. With from_end2
    // alone, neither panel is touched.
    if (g->from_end1 && g->from_end2) {
        end1.Hide();
        end2.Show();
    }
}

void EndManager::End2Button() {
    // Global carries this over to the game screen, so it is set before that screen is asked for.
    Global::instance->load = true;
    AudioManager::instance->StopBGM();
    AudioManager::instance->PlayBGM(Music::House);
    AudioManager::instance->PlaySE(Sfx::Start);
    engine::World::Get().LoadScreen(Screens::Game);
}

void EndManager::Titlebutton() {
    AudioManager::instance->StopSE();
    AudioManager::instance->StopBGM();
    engine::World::Get().LoadScreen(Screens::Title);
}

void EndManager::Onclick_link() { engine::AppServices::OpenURL(url); }

namespace {
const bool registered = engine::Script<EndManager>()
                            .Field("end1", &EndManager::end1)
                            .Field("end2", &EndManager::end2)
                            .Field("url", &EndManager::url)
                            .Handler("End2Button", &EndManager::End2Button)
                            .Handler("Titlebutton", &EndManager::Titlebutton)
                            .Handler("Onclick_link", &EndManager::Onclick_link)
                            .Register();
}
