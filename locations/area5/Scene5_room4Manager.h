#pragma once
#include "script/LocationScript.h"

// Room 4: the night picture of the mansion with its empty gem socket (the purple gem slides
// out the bell plate), the picture swinging open, and Quova's little door home.
class Scene5_room4Manager : public LocationScript {
public:
    engine::Obj closedoor, opendoor, up_art, art1, art2;
    bool art_close = true;
    engine::Obj useitem33, plate, up_door;

    void Close_upart();
    void Onclick_art1();
    void Onclick_art2();

protected:
    void OnStart() override;
};
