#pragma once
#include <string>

#include "script/LocationScript.h"

// The evening street: the chalkboard, and the bar door whose four picture buttons spell the
// password.
class scene3_streetManager : public LocationScript {
public:
    engine::Obj cafeboard, bardoor, closedoor, opendoor;
    std::string door_answer;

    std::vector<std::string> solution;  // syllables

    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;
    void Push(const std::string& syllable);

protected:
    void OnStart() override;

private:
};
