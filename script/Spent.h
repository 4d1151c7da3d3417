#pragma once
#include <string>

#include "platform/Button.h"
#include "state/StateCondition.h"

// Beside a button that opens a close-up (`Panels.Open up_car`): once `when` holds there is
// nothing left in it, so a tap says so and the close-up stays shut.
class Spent : public engine::TapGate {
public:
    std::string when;

    bool Passes() override;
    // "" or what is wrong with `when`.
    std::string Check();

private:
    StateCondition condition_;
    bool parsed_ = false;
};
