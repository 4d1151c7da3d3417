#pragma once
#include <cstddef>

#include "platform/Component.h"

class Move;

// The travel buttons of a location: each handler moves to one fixed location, some only
// under a condition of the game state; entering the town, the gate or the bridge area
// starts the town music.
class MoveMethod : public engine::Component {
public:
    Move* move = nullptr;

    void Gotopark();
    void Gotoscene1();
    void Gotoscene1_end();
    void Gotoscene2();
    void Gotoscene2_cafe1();
    void Gotoscene2_cafe2();
    void Gotoscene2_cafe3();
    void Gotoscene2_ice();
    void Gotoscene3();
    void Gotoscene3_street();
    void Gotoscene3_bar1();
    void Gotoscene3_bar2();
    void Gotoscene4();
    void Gotoscene4_house();
    void Gotoscene4_room1();
    void Gotoscene4_room1book();
    void Gotoscene4_room2();
    void Gotoscene5_EVup();
    void Gotoup_animation();
    void Gotoscene5();
    void Gotoscene5_EVdown();
    void Gotoscene5_entarnce();
    void Gotoscene5_door();
    void Gotoscene5_room1();
    void Gotoscene5_room2();
    void Gotoscene5_room3();
    void Gotoscene5_room4();

protected:
    void OnStart() override;

private:
    // Where the handler of that name leads (stage/TravelMap).
    void Go(const char* handler, size_t choice = 0);
    void EnterTownArea(const char* handler);
};
