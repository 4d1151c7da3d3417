#pragma once
#include "platform/Component.h"

class Item;

// The order slip's view: its front and back.
class Item1Manager : public engine::Component {
public:
    engine::Obj image1;
    engine::Obj image2;

    void Onclick_image1();
    void Onclick_image2();

protected:
    void OnStart() override;
};
