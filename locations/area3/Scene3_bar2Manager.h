#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The bar's back room: the sofa with its lettered buttons and the paw-print note under the
// cushion, the control box that needs the fuse, the twine on the crate and the loft stairs.
class Scene3_bar2Manager : public LocationScript {
public:
    engine::Obj upsofa, stairs, lockkey, cushion1, cushion2;
    engine::Obj device, bis, buttonoff;
    engine::Obj button1, button2, button3, button4, button5, button6;
    engine::Obj shi, ma, tu, ha;
    engine::Obj item12, item19;
    bool cushion_close = true;
    std::string sofa_answer;

    std::vector<std::string> solution;  // letters

    std::vector<std::string> solution_clue;  // what shows it
    // The syllable each numbered button lights, 1 to 6: the beer stand's code.
    std::vector<std::string> lamp_syllables;

    std::vector<Lock> Locks() const override;

    void Close_upsofa();
    void Onclick_cushion1();
    void Onclick_cushion2();
    void Letter(const std::string& letter);
    void OnGetItem19();
    void Cpoff();
    void Light(int button);

protected:
    void OnStart() override;

private:
    std::vector<engine::Obj> Lamps() const;
    std::vector<engine::Obj> Syllables() const;
};
