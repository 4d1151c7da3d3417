#pragma once
#include "script/LocationScript.h"
#include "platform/Animation.h"

class Move;

// The lift ride: plays the location's animation; at its end the first ride gives the plan
// card, and every ride arrives at the mansion's gallery.
class Up_animationControl : public LocationScript {
public:
    engine::Animation* animator = nullptr;
    Move* move = nullptr;

    void AnimationEnd();
    void AnimationPause();
    void AnimationReStart();

protected:
    void OnStart() override;
};
