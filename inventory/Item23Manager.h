#pragma once
#include <string>

#include "platform/Component.h"

class Item;

// The black box: a two-button syllable lock opens its lid over the wire cutters.
class Item23Manager : public engine::Component {
public:
    engine::Obj closelid;
    engine::Obj item24;
    std::string black_answer;
    Item* item = nullptr;

    static constexpr const char* kSolution = "mababama";

    void Onclick_ma();
    void Onclick_ba();
    void OnGetItem24();

protected:
    void OnStart() override;
};
