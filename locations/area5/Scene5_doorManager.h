#pragma once
#include <vector>

#include "script/LocationScript.h"

// The great door: the black box on the floor, and the small box beside the door whose lid
// the silver key unlocks; under the lid a four-wheel dial opens the door for good.
class Scene5_doorManager : public LocationScript {
public:
    std::vector<engine::Obj> num3_text;
    engine::Obj closedoor, opendoor, up_box, closelid, openlid;
    bool lid_close = true;
    engine::Obj item23;

    // The rooms in the order the plan card's route visits them, one digit a wheel.
    std::string solution;
    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Close_upbox();
    void Onclick_closelid();
    void Onclick_openlid();
    void onLever_inputBtn(int wheel);
    void onLever_enter();

protected:
    void OnCreate() override;
    void OnStart() override;
};
