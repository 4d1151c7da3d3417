#pragma once

namespace engine {

// When the boot's stages happen, for the startup benchmark. With GAME_STARTUP_FD set to a
// file descriptor the parent left open, each stage writes "name nanoseconds" on it, on the
// steady clock (the parent's clock too, so it can time from just before it started us);
// the first presented frame writes the last line and closes it. Otherwise nothing happens.
class StartupTrace {
public:
    static void Mark(const char* stage);
    // The first frame is on screen (headless: drawn into the canvas).
    static void FramePresented();
};

}  // namespace engine
