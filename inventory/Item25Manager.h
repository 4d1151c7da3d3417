#pragma once
#include "platform/Component.h"

class Item;

// The wooden doll: the key comes off its ribbon.
class Item25Manager : public engine::Component {
public:
    Item* item = nullptr;

    void OnGetItem26();

protected:
    void OnStart() override;
};
