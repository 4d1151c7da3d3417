#pragma once
#include <vector>

#include "script/LocationScript.h"

// The tea room: the menu board, and the table whose lid is locked by a four-wheel dial that
// turns only once the order slip has been found.
class Scene2_cafe2Manager : public LocationScript {
public:
    std::vector<engine::Obj> num_text;
    engine::Obj lockkey, menu, up_table, up_num, closelid, openlid, item3;
    bool lid_close = true;

    std::string solution;  // one digit a wheel

    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Close_uptable();
    void Onclick_closelid();
    void Onclick_openlid();
    void onLever_inputBtn(int wheel);
    void Onclick_lockkey();
    void onLever_enter();

protected:
    void OnCreate() override;
    void OnStart() override;
};
