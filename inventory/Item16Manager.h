#pragma once
#include "script/LocationScript.h"

// The ginger-beer bottle: opened, with the crown coin at its bottom.
class Item16Manager : public LocationScript {
public:
    engine::Obj image1;
    engine::Obj image2;
    engine::Obj item17;

    void Onclick_image1();

protected:
    void OnStart() override;
};
