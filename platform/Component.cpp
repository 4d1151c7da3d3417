/*
 * Passes a component's delayed calls and routines to the world under its own pointer, and has the
 * world forget that pointer on destruction.
 */
#include "platform/Component.h"

#include "platform/World.h"

namespace engine {

Component::~Component() { World::Get().ForgetComponent(this); }

void Component::RunCreate() { OnCreate(); }
void Component::RunStart() { OnStart(); }

void Component::Invoke(const std::string& handler, float delaySeconds) {
    World::Get().AddInvoke(this, handler, delaySeconds);
}
void Component::CancelInvokes() { World::Get().DropInvokes(this); }
void Component::StartRoutine(Routine routine) {
    // Release can give a null handle, which is never handed on.
    Routine::Handle h = routine.Release();
    if (h) World::Get().AddRoutine(this, h);
}
void Component::StopRoutines() { World::Get().DropRoutines(this); }

}  // namespace engine
