#pragma once
#include "script/LocationScript.h"

// The cat's tray: the beer goes (saved), then the dish cover lifts off the coin.
class Item9Manager : public LocationScript {
public:
    engine::Obj beer;
    engine::Obj dish1;
    engine::Obj dish2;

    void Onclick_beer();
    void Onclick_dish1();

protected:
    void OnStart() override;
};
