#pragma once

#include "script/LocationScript.h"

// The teacher's house from the garden: the front door onto the hall, and the album on the bench.
class Scene4_houseManager : public LocationScript {
public:
    engine::Obj housedoor, up_al;

    void DoorButton();
    void Close_housedoor();
    void Up_alButton();
    void Close_upal();

protected:
    void OnStart() override;
};
