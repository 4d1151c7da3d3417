#pragma once
#include "script/LocationScript.h"

// The wooden doll: the key comes off its ribbon.
class Item25Manager : public LocationScript {
public:
    void OnGetItem26();
};
