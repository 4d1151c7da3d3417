#pragma once
#include "platform/Component.h"

class Item;

// The cat's tray: the beer goes (saved), then the dish cover lifts off the coin.
class Item9Manager : public engine::Component {
public:
    engine::Obj beer;
    engine::Obj dish1;
    engine::Obj dish2;
    Item* item = nullptr;

    void Onclick_beer();
    void Onclick_dish1();
    void OnGetItem10();

protected:
    void OnStart() override;
};
