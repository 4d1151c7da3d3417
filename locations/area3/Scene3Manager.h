#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The gate under the clock tower: a three-wheel dial that turns only with the mended postcard,
// the postcard's other half in the hedge, and the beer stand whose syllable tiles wait for
// power from the bar's control box.
class Scene3Manager : public LocationScript {
public:
    std::vector<engine::Obj> num2_text;
    engine::Obj inputnum, item7, lockkey, closegate, opengate, beer, item16, lockkey2;
    std::string beer_answer;

    std::string gate_solution;                 // one digit a wheel

    std::vector<std::string> gate_solution_clue;  // what shows it
    std::vector<std::string> beer_solution;    // syllables
    std::vector<std::string> beer_solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void onLever_inputBtn(int wheel);
    void Onclick_lockkey();
    void onLever_enter();
    void PushBeer(const std::string& syllable);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    bool Powered() const;
};
