#pragma once
#include "script/LocationScript.h"

// Room 2: the sofa whose cushion hides the remote, and the table box the brass key unlocks.
class Scene5_room2Manager : public LocationScript {
public:
    engine::Obj up_sofa, cushion1, cushion2;
    bool cushion_down = true;
    engine::Obj item27, up_table, open_box, item32;
    bool box_close = true;

    void Close_upsofa();
    void Onclick_cushion1();
    void Onclick_cushion2();
    void Close_uptable();
    void Onclick_closebox();
    void Onclick_openbox();

protected:
    void OnStart() override;
};
