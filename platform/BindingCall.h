#pragma once
#include "platform/Registry.h"

namespace engine {

// The script a binding calls: the nearest one of its class on the object or its ancestors,
// else the first in tree order (a screen's shared script, such as the inventory bar).
Component* FindBindingTarget(const ClassInfo* cls, Obj from);

// Calls the bound handler; a slider passes its value as `value`. False when no script of
// the class exists (logged).
bool CallBinding(const Binding& binding, Obj from, float value = 0);

}  // namespace engine
