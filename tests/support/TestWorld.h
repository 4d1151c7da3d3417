#pragma once

namespace engine {

// Drives the world through the engine's own update and draw steps, with the headless fixed
// step, in programs that never boot the engine (nothing is polled or drawn).
class TestWorld {
public:
    static constexpr float kStep = 1.0f / 30.0f;

    static void Frame(float delta = kStep);
    static void Frames(int count, float delta = kStep);
    // World, input and the recent log, as a fresh test expects them.
    static void Reset();
};

}  // namespace engine
