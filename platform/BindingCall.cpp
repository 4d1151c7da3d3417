/*
 * Resolves a binding's class to a live component and runs the bound handler on it, answering false
 * when there is nothing to call.
 */
#include "platform/BindingCall.h"

#include "platform/Log.h"

namespace engine {

Component* FindBindingTarget(const ClassInfo* cls, Obj from) {
    if (!cls) return nullptr;
    for (Obj cur = from; cur.Valid(); cur = cur.Parent())
        for (auto& c : cur.Get()->components)
            if (c->Class() == cls) return c.get();
    for (const Obj& o : World::Get().AllObjects())
        for (auto& c : o.Get()->components)
            if (c->Class() == cls) return c.get();
    return nullptr;
}

bool CallBinding(const Binding& binding, Obj from, float value) {
    if (!binding.Bound()) return false;
    Component* target = FindBindingTarget(binding.cls, from);
    if (!target) {
        Log::Error("no " + binding.cls->name + " for \"" + binding.text + "\" on \"" + from.Name() + "\"");
        return false;
    }
    HandlerArg arg = binding.arg;
    // A float handler gets the caller's value only when the binding stores no argument; a stored
    // one wins, so the passed value is then ignored.
    if (binding.handler->arg == ArgKind::Float && binding.arg.kind == ArgKind::None) arg.f = value;
    binding.handler->call(*target, arg);
    return true;
}

}  // namespace engine
