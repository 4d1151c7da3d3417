#pragma once
#include "script/LocationScript.h"

// The ice café: the chest freezer opens first with the snowflake key.
class Scene2_cafe3Manager : public LocationScript {
public:
    engine::Obj freezer, closedoor, opendoor, item4, item11_18;
    bool freezer_close = true;

    void Close_freezer();
    void Onclick_closedoor();
    void Onclick_opendoor();
    void OnGetItem11_18();

protected:
    void OnStart() override;

private:
    static bool Emptied();  // everything in it taken
};
