#pragma once
#include "script/LocationScript.h"

// The twine: tied to the magnet when that is selected.
class Item12Manager : public LocationScript {
public:
    void UseItem11();
};
