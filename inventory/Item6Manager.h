#pragma once
#include "script/LocationScript.h"

// The postcard's left half: mended with the right half when that is selected.
class Item6Manager : public LocationScript {
public:
    void UseItem7();
};
