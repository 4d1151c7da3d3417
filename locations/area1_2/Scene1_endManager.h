#pragma once
#include "script/LocationScript.h"

// Inside your house: Quova's cushion bed leads to the first ending.
class Scene1_endManager : public LocationScript {
public:
    void EndButton();

protected:
    void OnStart() override;
};
