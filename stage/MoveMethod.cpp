#include "stage/MoveMethod.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "audio/AudioManager.h"
#include "stage/Move.h"
#include "stage/TravelMap.h"
#include "state/Global.h"

void MoveMethod::OnStart() { move = Move::Find(); }

void MoveMethod::Go(const char* handler, size_t choice) {
    if (move) move->OnMove(TravelTo(handler, choice));
}

void MoveMethod::EnterTownArea(const char* handler) {
    Global* g = Global::instance;
    if (!g->bgm_kumori) {
        AudioManager::instance->StopBGM();
        AudioManager::instance->PlayBGM(Music::Town);
    }
    g->bgm_kumori = true;
    Go(handler);
}

void MoveMethod::Gotopark() {
    Global::instance->bgm_kumori = false;
    Go("Gotopark");
}
void MoveMethod::Gotoscene1() {
    Global::instance->bgm_kumori = false;
    Go("Gotoscene1");
}
void MoveMethod::Gotoscene1_end() { Go("Gotoscene1_end"); }
void MoveMethod::Gotoscene2() { EnterTownArea("Gotoscene2"); }
void MoveMethod::Gotoscene2_cafe1() {
    if (Global::instance->open_cafe) Go("Gotoscene2_cafe1");
}
void MoveMethod::Gotoscene2_cafe2() { Go("Gotoscene2_cafe2"); }
void MoveMethod::Gotoscene2_cafe3() { Go("Gotoscene2_cafe3"); }
void MoveMethod::Gotoscene2_ice() {
    // Ji's back door is open only between the two endings.
    Global* g = Global::instance;
    Go("Gotoscene2_ice", g->from_end1 && !g->from_end2 ? 1 : 0);
}
void MoveMethod::Gotoscene3() { EnterTownArea("Gotoscene3"); }
void MoveMethod::Gotoscene3_street() { Go("Gotoscene3_street"); }
void MoveMethod::Gotoscene3_bar1() { Go("Gotoscene3_bar1"); }
void MoveMethod::Gotoscene3_bar2() { Go("Gotoscene3_bar2"); }
void MoveMethod::Gotoscene4() { EnterTownArea("Gotoscene4"); }
void MoveMethod::Gotoscene4_house() {
    for (int coin : Items::TollCoins)
        if (Global::instance->status[coin] != "used") return;
    Go("Gotoscene4_house");
}
void MoveMethod::Gotoscene4_room1() { Go("Gotoscene4_room1"); }
void MoveMethod::Gotoscene4_room1book() {
    Global* g = Global::instance;
    if (g->lever_ok && !g->push_bookbutton) Go("Gotoscene4_room1book");
}
void MoveMethod::Gotoscene4_room2() { Go("Gotoscene4_room2"); }
void MoveMethod::Gotoscene5_EVup() {
    if (Global::instance->push_bookbutton) Go("Gotoscene5_EVup");
}
void MoveMethod::Gotoup_animation() { Go("Gotoup_animation"); }
void MoveMethod::Gotoscene5() { Go("Gotoscene5"); }
void MoveMethod::Gotoscene5_EVdown() { Go("Gotoscene5_EVdown"); }
void MoveMethod::Gotoscene5_entarnce() { Go("Gotoscene5_entarnce"); }
void MoveMethod::Gotoscene5_door() { Go("Gotoscene5_door"); }
void MoveMethod::Gotoscene5_room1() { Go("Gotoscene5_room1"); }
void MoveMethod::Gotoscene5_room2() { Go("Gotoscene5_room2"); }
void MoveMethod::Gotoscene5_room3() { Go("Gotoscene5_room3"); }
void MoveMethod::Gotoscene5_room4() { Go("Gotoscene5_room4"); }

namespace {
const bool registered = engine::Script<MoveMethod>("MoveMethod")
                            .Handler("Gotopark", &MoveMethod::Gotopark)
                            .Handler("Gotoscene1", &MoveMethod::Gotoscene1)
                            .Handler("Gotoscene1_end", &MoveMethod::Gotoscene1_end)
                            .Handler("Gotoscene2", &MoveMethod::Gotoscene2)
                            .Handler("Gotoscene2_cafe1", &MoveMethod::Gotoscene2_cafe1)
                            .Handler("Gotoscene2_cafe2", &MoveMethod::Gotoscene2_cafe2)
                            .Handler("Gotoscene2_cafe3", &MoveMethod::Gotoscene2_cafe3)
                            .Handler("Gotoscene2_ice", &MoveMethod::Gotoscene2_ice)
                            .Handler("Gotoscene3", &MoveMethod::Gotoscene3)
                            .Handler("Gotoscene3_street", &MoveMethod::Gotoscene3_street)
                            .Handler("Gotoscene3_bar1", &MoveMethod::Gotoscene3_bar1)
                            .Handler("Gotoscene3_bar2", &MoveMethod::Gotoscene3_bar2)
                            .Handler("Gotoscene4", &MoveMethod::Gotoscene4)
                            .Handler("Gotoscene4_house", &MoveMethod::Gotoscene4_house)
                            .Handler("Gotoscene4_room1", &MoveMethod::Gotoscene4_room1)
                            .Handler("Gotoscene4_room1book", &MoveMethod::Gotoscene4_room1book)
                            .Handler("Gotoscene4_room2", &MoveMethod::Gotoscene4_room2)
                            .Handler("Gotoscene5_EVup", &MoveMethod::Gotoscene5_EVup)
                            .Handler("Gotoup_animation", &MoveMethod::Gotoup_animation)
                            .Handler("Gotoscene5", &MoveMethod::Gotoscene5)
                            .Handler("Gotoscene5_EVdown", &MoveMethod::Gotoscene5_EVdown)
                            .Handler("Gotoscene5_entarnce", &MoveMethod::Gotoscene5_entarnce)
                            .Handler("Gotoscene5_door", &MoveMethod::Gotoscene5_door)
                            .Handler("Gotoscene5_room1", &MoveMethod::Gotoscene5_room1)
                            .Handler("Gotoscene5_room2", &MoveMethod::Gotoscene5_room2)
                            .Handler("Gotoscene5_room3", &MoveMethod::Gotoscene5_room3)
                            .Handler("Gotoscene5_room4", &MoveMethod::Gotoscene5_room4)
                            .Register();
}
