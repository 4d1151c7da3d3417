#pragma once

#include "script/LocationScript.h"

// The toll bridge: the drawbridge stays up until the three coins are paid at the toll machine.
class Scene4Manager : public LocationScript {
public:
    engine::Obj closebridge, up_toll, toll_com;

    void UseItem();

protected:
    void OnStart() override;
};
