#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The town square: the greengrocer's stall (the carrot), café 1's door with its colour lock,
// and the pond whose coin needs the magnet on a string.
class Scene2Manager : public LocationScript {
public:
    engine::Obj up_shop, up_door, up_pond;
    engine::Obj item0, item14, closedoor, doorbutton, pondcom;
    engine::Obj a_g, a_b, a_r, a_w, a_y;
    engine::Obj b_g, b_b, b_r, b_w, b_y;
    engine::Obj c_g, c_b, c_r, c_w, c_y;
    engine::Obj d_g, d_b, d_r, d_w, d_y;
    std::string a_answer, b_answer, c_answer, d_answer;

    // The colour lock's solution, one state letter per group a to d.
    std::vector<std::string> solution;
    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void OkButton();
    void Onclick_item14();
    // A lamp button, "<group> <colour>" ("a g"): the lamp it shows steps on.
    void Turn(const std::string& which);

protected:
    void OnStart() override;

private:
    SelectorRow Row();
};
