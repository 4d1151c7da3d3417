#pragma once
#include "script/LocationScript.h"

// A pickup's button binds `Pickups.Take <item>`: the item goes into the bar and the tapped
// object is gone, so a place needs no handler for it. One instance serves the game screen.
class Pickups : public LocationScript {
public:
    void Take(int item);
};
