#pragma once
#include <string>

#include "platform/Component.h"

class Move;

// A place's travel: each travel button binds `MoveMethod.Go <place>` (a `Way` beside it
// when the way has a condition). The place's own fields say how arriving there sounds and
// where it moves on by itself.
class MoveMethod : public engine::Component {
public:
    Move* move = nullptr;
    // "town": the town's piece plays on from the town place before, or starts; "own": the
    // place plays its own piece, so the next town place starts the town's again.
    std::string music;
    // Where the place moves on by itself (the lift's ride), "" for nowhere.
    std::string onwards;

    void Go(const std::string& place);
    void GoOnwards();

protected:
    void OnStart() override;
};
