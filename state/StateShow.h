#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "state/StateCondition.h"

// Pictures that follow the game state on every visit and at once when it changes: each of
// `objects` is shown exactly while its condition in `when` holds. It sits on an object that
// is shown with them (the location, a close-up) and touches only the objects it lists, so
// the location script's own objects stay its own.
class StateShow : public engine::Component {
public:
    std::vector<engine::Obj> objects;
    std::vector<std::string> when;

    std::string Check();
    // Whether hiding `target` hides the object at `self` too: it is that object or holds it
    // (paths as the data checker names objects, "root/child").
    static bool Holds(const std::string& target, const std::string& self);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
    std::vector<StateCondition> conditions_;
};
