#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace engine {

struct EngineOptions {
    bool headless = false;
    std::string dataRoot;     // data/ (screens, templates, sprites, sounds); "" = the built-in path
    std::string dataDir;      // preference store and logs; "" = the user's data directory
    std::string firstScreen;  // "" = the "firstScreen" setting
    int windowWidth = 540;
    int windowHeight = 960;
    int targetFrameRate = 60;
    bool vsync = true;
    // Headless play scripts: frames are drawn only when their pixels are read (a screenshot,
    // a photograph), which makes long scripts several times faster. Hooks run as ever.
    bool drawOnDemand = false;
};

// The main loop, one frame per call (the browser calls it; the desktop loops over it).
// Order of a frame: input and taps, start hooks, frame hooks, invokes and routines,
// service ticks, end of frame (destroy queue, screen change, starts), drawing, draw hooks,
// overlays, end-of-frame routines.
class Engine {
public:
    static Engine& Get();

    bool Boot(const EngineOptions& options, std::string& error);
    void Shutdown();
    bool Booted() const { return booted_; }

    // Start from the first screen as a fresh process would.
    bool Launch(std::string& error, const std::string& screen = "");
    void Frame();
    // Quit as the system would: quit hooks, then everything in memory goes.
    void Quit();
    // End without any hook, like a crash.
    void Kill();
    void Pause(bool paused);
    bool Paused() const { return paused_; }

    // Target frame rate and vertical sync (the game asks for 30 and no sync).
    void SetFramePacing(int targetFrameRate, bool vsync);

    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool Headless() const { return options_.headless; }
    const EngineOptions& Options() const { return options_; }
    const std::string& DataDir() const { return dataDir_; }
    Renderer& Render() { return renderer_; }
    long FramesDrawn() const { return framesDrawn_; }

    static constexpr float kFixedStep = 1.0f / 30.0f;

    // Services that live beside the world (audio, store, advertisements) hook in here.
    struct Service {
        std::string name;
        std::function<void()> launch;              // a fresh process starts
        std::function<void()> tick;                // once per frame, before the end of frame
        std::function<void(DrawContext&)> overlay; // drawn above the whole tree
        std::function<void(bool clean)> stop;      // the process ends (clean: quit, else kill)
    };
    void AddService(Service service);

private:
    void PollEvents();
    void Draw();
    void Pace();

    EngineOptions options_;
    std::string dataDir_;
    Renderer renderer_;
    std::vector<Service> services_;
    bool booted_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
    long framesDrawn_ = 0;
    bool canvasStale_ = false;
    uint64_t lastTicks_ = 0;
};

}  // namespace engine
