#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// The black box: a two-button syllable lock opens its lid over the wire cutters. An item
// view, built from the same patterns as the locations.
class Item23Manager : public LocationScript {
public:
    engine::Obj closelid;
    engine::Obj item24;
    std::string black_answer;
    std::vector<std::string> solution;  // syllables
    std::vector<std::string> solution_clue;  // what shows it

    std::vector<Lock> Locks() const override;

    void Push(const std::string& syllable);
    void OnGetItem24();

protected:
    void OnStart() override;

private:
};
