#pragma once
#include "script/LocationScript.h"

// The front of your house: its door stands open once Quova has spoken in the mansion,
// until both endings have been seen.
class Scene1Manager : public LocationScript {
public:
    engine::Obj house, housedoor, opendoor, opendoor_s;

protected:
    void OnStart() override;
};
