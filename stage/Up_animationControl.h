#pragma once
#include "platform/Animation.h"
#include "platform/Component.h"

class Move;
class Item;

// The lift ride: plays the location's animation; at its end the first ride gives the plan
// card, and every ride arrives at the mansion's gallery.
class Up_animationControl : public engine::Component {
public:
    engine::Animation* animator = nullptr;
    Move* move = nullptr;
    Item* item = nullptr;

    void AnimationEnd();
    void AnimationPause();
    void AnimationReStart();

protected:
    void OnStart() override;
};
