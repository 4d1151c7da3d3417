#pragma once
#include "script/LocationScript.h"

// Ji's ice-cream shop: the frozen strawberries become a cone.
class Scene2_iceManager : public LocationScript {
public:
    engine::Obj ji, ji_com, ji_thanks, item5;

    void Onclick_ji();

protected:
    void OnStart() override;
};
