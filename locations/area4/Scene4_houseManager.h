#pragma once

#include "script/LocationScript.h"

// The teacher's house from the garden: the front door onto the hall, and the album on the bench.
class Scene4_houseManager : public LocationScript {
public:
    engine::Obj housedoor, up_al;
    void Up_alButton();

protected:
    void OnStart() override;
};
