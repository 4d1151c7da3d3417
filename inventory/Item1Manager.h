#pragma once
#include "script/LocationScript.h"

// The order slip's view: its front and back.
class Item1Manager : public LocationScript {
public:
    engine::Obj image1;
    engine::Obj image2;

    void Onclick_image1();
    void Onclick_image2();

protected:
    void OnStart() override;
};
