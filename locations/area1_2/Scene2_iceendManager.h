#pragma once
#include "script/LocationScript.h"

// The shop after the first ending: the golden card opens Ji's back door to the second ending.
class Scene2_iceendManager : public LocationScript {
public:
    engine::Obj closedoor, opendoor, up_card, end;

    void Useitem22();
    void EndsceneButton();

protected:
    void OnStart() override;
};
