#pragma once
#include <vector>

#include "platform/Component.h"

class Item;

// The remote: four buttons that show texts (a second set once the switch under its back lid
// is on), a back side, the lid that the screwdriver removes, and the switch.
class Item27Manager : public engine::Component {
public:
    engine::Obj image1, image2, lid, switchi_l;
    engine::Obj texta, textb, textc, textd;
    engine::Obj textal1, textal2, textal3, textal4;
    bool omote = true;
    Item* item = nullptr;

    void A_Button();
    void B_Button();
    void C_Button();
    void D_Button();
    void UraButton();
    void UseItem30();
    void Onclick_switch();

protected:
    void OnStart() override;

private:
    void ShowText(int index);
};
