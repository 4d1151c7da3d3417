#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"

// Shows one location at a time under "stage", records it as the current one and saves.
class Move : public engine::Component {
public:
    engine::Obj now;
    engine::Obj stage;

    void OnMove(const std::string& sceneName);
    // `arriving` sees the new place once it is built, before the move saves.
    void OnMove(const std::string& sceneName, const std::function<void(engine::Obj)>& arriving);

    // The Move script of the screen's object "Move".
    static Move* Find();

protected:
    void OnCreate() override;
};
