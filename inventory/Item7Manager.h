#pragma once
#include "script/LocationScript.h"

// The postcard's right half: mended with the left half when that is selected.
class Item7Manager : public LocationScript {
public:
    void UseItem6();
};
