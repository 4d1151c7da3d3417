#pragma once
#include "script/LocationScript.h"

// The rabbit café: the hutch's lid hides the order slip; the carrot in the bowl frees the
// heart medal the rabbit sits on.
class Scene2cafe1Manager : public LocationScript {
public:
    engine::Obj up_box, closelid, openlid, carrot0, carrot1, item1;
    engine::Obj rabbit_wants, rabbit_sniffs;  // its answers to a tap on it

    void Onclick_closelid();
    void Onclick_openlid();
    void UseItem0();
    void Onclick_rabbit();
    void OnGetItem2();

protected:
    void OnStart() override;
};
