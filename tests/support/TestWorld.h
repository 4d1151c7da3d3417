#pragma once

namespace engine {

// Drives the world without the engine, in the engine's order of a frame, with the
// headless fixed step.
class TestWorld {
public:
    static constexpr float kStep = 1.0f / 30.0f;

    static void Frame(float delta = kStep);
    static void Frames(int count, float delta = kStep);
    // World, input and the recent log, as a fresh test expects them.
    static void Reset();
};

}  // namespace engine
