#pragma once
#include "script/LocationScript.h"

// The strawberry cone: eaten (saved), then the postcard peeks out and can be taken.
class Item5Manager : public LocationScript {
public:
    engine::Obj image1;
    engine::Obj image2;
    engine::Obj image3;

    void Onclick_image1();
    void Onclick_image2();

protected:
    void OnStart() override;
};
