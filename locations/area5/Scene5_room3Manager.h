#pragma once
#include "script/LocationScript.h"

// Room 3: the glass case in the wall. The hammer breaks the glass; the screwdriver behind it
// is wired to its board, so only the cutters free it (and stay with the wire).
class Scene5_room3Manager : public LocationScript {
public:
    engine::Obj up_wall, item30_1, item30_2, item30_3;

    void UseItem29();
    void OnGetItem30();

protected:
    void OnStart() override;
};
