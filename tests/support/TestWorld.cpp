/*
 * Steps the shared engine, each frame an update and then a draw step, and clears global state that
 * one test would otherwise leave to the next.
 */
#include "tests/support/TestWorld.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

void TestWorld::Frame(float delta) {
    Engine& engine = Engine::Get();
    engine.Update(delta);
    engine.DrawStep();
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
