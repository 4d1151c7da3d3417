#pragma once
#include <string>

#include "platform/Component.h"

// An item view whose picture does something when tapped (turned over, eaten, combined) says
// so in a small caption until the player has done it once. What was learnt is kept in the
// store beside the save, not in it: a new game does not teach it again.
class ViewCue : public engine::Component {
public:
    engine::Obj cue;
    std::string key;  // views taught by one action share it (the two halves of a pair)

    // The picture of `view` was used; its cue goes for good.
    static void Done(engine::Obj view);

protected:
    void OnStart() override;

private:
    std::string StoreKey() const { return "cue." + key; }
};
