#pragma once
#include "platform/Component.h"

class Item;

// The ginger-beer bottle: opened, with the crown coin at its bottom.
class Item16Manager : public engine::Component {
public:
    engine::Obj image1;
    engine::Obj image2;
    engine::Obj item17;
    Item* item = nullptr;

    void Onclick_image1();
    void OnGetItem17();

protected:
    void OnStart() override;
};
