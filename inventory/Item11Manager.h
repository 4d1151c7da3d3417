#pragma once
#include "script/LocationScript.h"

// The magnet: tied to the twine when that is selected.
class Item11Manager : public LocationScript {
public:
    void UseItem12();
};
