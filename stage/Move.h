#pragma once
#include <string>

#include "platform/Component.h"

// Shows one location at a time under "stage", records it as the current one and saves.
class Move : public engine::Component {
public:
    engine::Obj now;
    engine::Obj stage;

    void OnMove(const std::string& sceneName);

    // The Move script of the screen's object "Move".
    static Move* Find();

protected:
    void OnCreate() override;
};
