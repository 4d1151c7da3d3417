#pragma once
#include "script/LocationScript.h"

// The mansion's upper gallery where the lift arrives: only the portrait on the stair landing.
class Scene5Manager : public LocationScript {
public:
    engine::Obj stairs;

    void StairsButton();
    void CloseStairs();

protected:
    void OnStart() override;
};
