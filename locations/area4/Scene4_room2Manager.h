#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The dining room: the floor hatch with its compass of gem sockets (the sun medal under it),
// the bottle whose back label can be turned to, and the green box that answers only once the
// study's tile board is solved.
class Scene4_room2Manager : public LocationScript {
public:
    void Turn(const std::string& which);
    engine::Obj up_floor, closelid, openlid;
    bool lid_close = true;
    engine::Obj wine1, wine2, item20, up_table, close_glid, open_glid, item21;
    std::string green_answer;
    engine::Obj lockkey;
    engine::Obj n_dummy, n_r, n_w, n_b, n_y;
    std::string n_answer;
    engine::Obj e_dummy, e_r, e_w, e_b, e_y;
    std::string e_answer;
    engine::Obj s_dummy, s_r, s_w, s_b, s_y;
    std::string s_answer;
    engine::Obj w_dummy, w_r, w_w, w_b, w_y;
    std::string w_answer;

    // The compass's solution, one state letter per socket n, e, s, w; and the green box's syllables.
    std::vector<std::string> compass_solution;
    std::vector<std::string> compass_solution_clue;  // what shows it
    std::vector<std::string> greenbox_solution;
    std::vector<std::string> greenbox_solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Close_upfloor();
    void OkButton();
    void Onclick_closelid();
    void Onclick_openlid();
    void Onclick_wine1();
    void Onclick_wine2();
    void PushGreenBox(const std::string& syllable);

protected:
    void OnStart() override;

private:
    SelectorRow Row();
    void Step(int socket, size_t clicked);
    const std::string& Gem(int socket) const;
};
