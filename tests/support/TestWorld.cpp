#include "tests/support/TestWorld.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

void TestWorld::Frame(float delta) {
    World& world = World::Get();
    world.Advance(delta);
    Input::Dispatch();
    world.RunPendingStarts();
    world.RunFrameHooks();
    world.RunInvokes();
    world.ResumeRoutines(WaitKind::NextFrame);
    world.EndOfFrame();
    world.ResumeRoutines(WaitKind::EndOfFrame);
    world.EndOfFrame();
}

void TestWorld::Frames(int count, float delta) {
    for (int i = 0; i < count; ++i) Frame(delta);
}

void TestWorld::Reset() {
    World::Get().Reset();
    Input::Reset();
    Input::SetInterceptor(nullptr);
    Log::ClearRecent();
}

}  // namespace engine
