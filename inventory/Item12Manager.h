#pragma once
#include "platform/Component.h"

class Item;

// The twine: tied to the magnet when that is selected.
class Item12Manager : public engine::Component {
public:
    Item* item = nullptr;

    void UseItem11();

protected:
    void OnStart() override;
};
