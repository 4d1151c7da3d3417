#pragma once
#include <string>

#include "script/LocationScript.h"

// Room 1: the wall whose four buttons answer only to the remote's sensor, the niche behind
// it, the table with the gem box and Quova's three bells, and Quova once the bells wake it,
// until it has spoken and gone on home.
class Scene5_room1Manager : public LocationScript {
public:
    engine::Obj wall1, wall2, up_table, item28, item29;
    std::string wall_answer;
    engine::Obj lockkey, closelid, openlid;
    bool lid_open = false;
    engine::Obj red, blue;
    std::string bell_answer;
    engine::Obj item33, quova, quova_com;

    // The wall's letters, and the bells in the order of the plate behind the picture in room 4.
    std::vector<std::string> wall_solution;
    std::vector<std::string> wall_solution_clue;  // what shows it
    std::vector<std::string> bell_solution;
    std::vector<std::string> bell_solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Close_uptable();
    void PressWall(const std::string& letter);
    void Onclick_closelid();
    void Onclick_openlid();
    void UseItem();
    void Ring(const std::string& bell);
    void Onclick_quova();
    void Onclick_quovacom();

protected:
    void OnStart() override;

private:
    bool PlaceGem(int gem, engine::Obj shown, int otherGem);
};
