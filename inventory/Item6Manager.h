#pragma once
#include "platform/Component.h"

class Item;

// The postcard's left half: mended with the right half when that is selected.
class Item6Manager : public engine::Component {
public:
    Item* item = nullptr;

    void UseItem7();

protected:
    void OnStart() override;
};
