#pragma once
#include <vector>

#include "script/LocationScript.h"

// The remote: four buttons that show texts (a second set once the switch under its back lid
// is on), a back side, the lid that the screwdriver removes, and the switch.
class Item27Manager : public LocationScript {
public:
    engine::Obj image1, image2, lid, switchi_l;
    engine::Obj texta, textb, textc, textd;
    engine::Obj textal1, textal2, textal3, textal4;
    bool omote = true;

    void ShowText(int index);
    void UraButton();
    void UseItem30();
    void Onclick_switch();

protected:
    void OnStart() override;

private:
};
