#pragma once
#include "script/LocationScript.h"
#include "platform/Animation.h"

// The lift ride: plays the location's animation; at its end the first ride gives the plan
// card, and every ride moves on where its template says (the mansion's gallery).
class Up_animationControl : public LocationScript {
public:
    engine::Animation* animator = nullptr;

    void AnimationEnd();
    void AnimationPause();
    void AnimationReStart();

protected:
    void OnStart() override;
};
