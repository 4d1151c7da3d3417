#pragma once
#include <string>

#include "platform/Component.h"
#include "state/StateCondition.h"

// The condition of a travel button's way, beside its `MoveMethod.Go <place>` binding: the
// way leads to its place while `when` holds, else to `otherwise` (nowhere when that is
// empty). A button without one always leads to its place.
class Way : public engine::Component {
public:
    std::string when;
    std::string otherwise;

    // Where the way bound to `place` leads in the current state; "" for nowhere.
    std::string Leads(const std::string& place);
    // "" or what is wrong with `when`.
    std::string Check();

private:
    StateCondition condition_;
    bool parsed_ = false;
};
