#pragma once
#include "platform/Component.h"

class Item;

// The magnet: tied to the twine when that is selected.
class Item11Manager : public engine::Component {
public:
    Item* item = nullptr;

    void UseItem12();

protected:
    void OnStart() override;
};
