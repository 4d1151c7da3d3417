#pragma once
#include "script/LocationScript.h"

// The park: the guide board, the signpost, and the rabbit ride whose four medal slots give
// the golden card; the carrot can be put in the rabbit's paws and taken back.
class ParkManager : public LocationScript {
public:
    engine::Obj up_navi, up_mark, up_car;
    engine::Obj useitem0, useitem2, useitem18, useitem19, useitem20;
    engine::Obj item22;
    engine::Obj ride_coins;  // its answer to a coin
    engine::Obj mark_paint;  // the signpost's answer to a tap on its colours

    void Onclick_marks();
    void UseItem();
    void OnGetItem0();

protected:
    void OnStart() override;
};
