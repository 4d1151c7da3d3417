#pragma once
#include "platform/Component.h"

// The few lines that tell a new player who Quova is and why they are in the park. Shown on
// the game screen that a new game opens, gone at the first tap anywhere. A tap on the place
// only puts it away (the player was reading, not aiming); the bars keep working.
class PremisePanel : public engine::Component {
public:
    engine::Obj panel;

    // A new game was started: the game screen shows the panel until it is put away.
    static void Arm();
    void OnDismiss();

protected:
    void OnStart() override;
    void OnFrame() override;
};
