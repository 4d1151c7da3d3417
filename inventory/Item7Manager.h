#pragma once
#include "platform/Component.h"

class Item;

// The postcard's right half: mended with the left half when that is selected.
class Item7Manager : public engine::Component {
public:
    Item* item = nullptr;

    void UseItem6();

protected:
    void OnStart() override;
};
