#pragma once
#include "script/LocationScript.h"

// The lift hall: the call panel with its card slot. The golden card opens the lift door for
// this visit only and stays in the bar, so every ride up needs it again.
class Scene5_EVupManager : public LocationScript {
public:
    engine::Obj up_EV, closedoor;
    void UseItem22();

protected:
    void OnStart() override;
};
