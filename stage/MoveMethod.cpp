/*
 * Sends the player from one place to another by handing Move a target name and ArriveMusic, which
 * Move calls on the new place before saving. A tap goes through Go, where a Way on the tapped
 * button may change the target; a place that moves on by itself uses GoOnwards.
 */
#include "stage/MoveMethod.h"

#include "audio/AudioManager.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "stage/Move.h"
#include "stage/Way.h"
#include "state/Global.h"

namespace {
// Set before the move saves, so the save holds the music the place plays.
void ArriveMusic(engine::Obj place) {
    MoveMethod* there = place.GetComponent<MoveMethod>();
    // A place with no MoveMethod leaves music and flag as they were, and so does an empty music
    // field.
    if (!there) return;
    Global* g = Global::instance;
    if (there->music == "own") g->bgm_kumori = false;
    if (there->music != "town") return;
    // True already means the town's piece is the current one, and restarting it would cut it off.
    if (!g->bgm_kumori) {
        AudioManager::instance->StopBGM();
        AudioManager::instance->PlayBGM(Music::Town);
    }
    g->bgm_kumori = true;
}
}  // namespace

void MoveMethod::OnStart() { move = Move::Find(); }

void MoveMethod::Go(const std::string& place) {
    std::string to = place;
    engine::Obj button = engine::Button::Clicking();
    if (button.Valid())
        if (Way* way = button.GetComponent<Way>()) to = way->Leads(place);
    // An empty target is a shut way: the tap moves nowhere and saves nothing.
    if (to.empty() || !move) return;
    move->OnMove(to, ArriveMusic);
}

void MoveMethod::GoOnwards() {
    if (!onwards.empty() && move) move->OnMove(onwards, ArriveMusic);
}

namespace {
const bool registered = engine::Script<MoveMethod>()
                            .Field("music", &MoveMethod::music)
                            .Field("onwards", &MoveMethod::onwards)
                            .Handler("Go", &MoveMethod::Go)
                            .Validate([](MoveMethod& m) -> std::string {
                                if (m.music.empty() || m.music == "town" || m.music == "own") return "";
                                return "music: \"" + m.music + "\" is neither town nor own";
                            })
                            .Register();
}
