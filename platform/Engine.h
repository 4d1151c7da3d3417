#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Object.h"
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
    // Every frame drawn, changed or not: keeps the drawing code under the sanitisers and the
    // benchmarks' timings honest.
    bool drawEveryFrame = false;
};

// The main loop, one frame per call (the browser calls it; the desktop loops over it).
// A frame is an update step (input and taps, start hooks, frame hooks, invokes and routines,
// service ticks, end of frame: destroy queue, screen change, starts) and a draw step (the
// tree, draw hooks and overlays, then end-of-frame routines). The draw step records what
// would be drawn and draws only when that differs from the picture on show, so a still
// screen costs no drawing; the desktop loop sleeps until the next frame or event.
class Engine {
public:
    static Engine& Get();
    // The game's font: the `font` setting, else the data's own, else the system's.
    static std::string FontPath();

    bool Boot(const EngineOptions& options, std::string& error);
    void Shutdown();
    bool Booted() const { return booted_; }

    // Start from the first screen as a fresh process would.
    bool Launch(std::string& error, const std::string& screen = "");
    // Paces, then one update step and one draw step.
    void Frame();
    // The two halves of a frame. Tests drive the world through these, so they run the
    // order the game runs; without a boot there is no input to poll and nothing to draw.
    void Update(float delta);
    void DrawStep();
    // The next draw step draws even if nothing seems to have changed (the window was
    // exposed or resized, a texture was lost).
    void RequestRedraw() { redraw_ = true; }
    // Headless runs may change how they draw between cases.
    void SetDrawOnDemand(bool onDemand) { options_.drawOnDemand = onDemand; }
    void SetDrawEveryFrame(bool everyFrame) { options_.drawEveryFrame = everyFrame; }
    // Quit as the system would: quit hooks, then everything in memory goes.
    void Quit();
    // End without any hook, like a crash.
    void Kill();
    void Pause(bool paused);
    bool Paused() const { return paused_; }

    // Game seconds over which no frame can change the picture or the game unless input comes
    // first: 0 while anything runs by the clock or the picture has just changed, else the
    // time to the next routine, invoke or service timer (kStillForever: none). A loop may
    // sleep that long, or until input, without missing anything.
    double StillFor() const;
    // The loop sleeps up to that long now: the frame that ends the sleep advances the clock
    // by the time slept (a stall's step is capped, a sleep's is not), so what is due falls due
    // as if every frame had run. A pause ends the allowance: hidden time does not pass.
    void WillSleep(double seconds) { sleepStep_ = seconds; }
    // The pacer's next wait, in counter ticks, from the counter now, the last frame's start
    // and when the next frame is due (reset here when the clock stepped back or the schedule
    // ran away); 0: go now. `eventMayWake`: an event may end the wait early.
    static uint64_t PaceWait(uint64_t now, uint64_t lastTicks, uint64_t& nextDue, uint64_t period, bool& eventMayWake);
    // The longest step the next frame's clock may take.
    float MaxStep() const { return std::max(0.1f, static_cast<float>(sleepStep_) + 0.1f); }

    // The player is now at the place `here` (a template under the parent): the places one
    // move away (templates too) have their pictures rasterised ahead of need, as they would
    // show under the parent and as they last showed; once the new place is drawn, what the
    // places left behind drew goes. Nothing when frames are drawn only on demand.
    void PrefetchPlaces(const std::string& here, std::vector<std::string> ahead, Obj parent);
    bool Prefetching() const { return prefetchPending_ || renderer_.Prefetching(); }

    // Target frame rate and vertical sync (the game asks for 30 and no sync).
    void SetFramePacing(int targetFrameRate, bool vsync);

    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool Headless() const { return options_.headless; }
    const EngineOptions& Options() const { return options_; }
    const std::string& DataDir() const { return dataDir_; }
    Renderer& Render() { return renderer_; }
    long FramesDrawn() const { return framesDrawn_; }
    // Frames whose picture changed: drawn, or (drawing on demand) to be drawn when read.
    long FramesChanged() const { return framesChanged_; }

    static constexpr float kFixedStep = 1.0f / 30.0f;

    // Services that live beside the world (audio, store, advertisements) hook in here.
    struct Service {
        std::string name;
        std::function<void()> launch;              // a fresh process starts
        std::function<void()> tick;                // once per frame, before the end of frame
        std::function<void(DrawContext&)> overlay; // drawn above the whole tree
        std::function<void(bool clean)> stop;      // the process ends (clean: quit, else kill)
        std::function<double()> stillFor;          // as Engine::StillFor for the service; unset: forever
        std::function<void()> shown;               // the process's first frame is drawn
    };
    void AddService(Service service);
    // The tree's own drawing, without the draw hooks and overlays (a fade, the banner).
    void RecordTree(DrawList& list);

private:
    void PollEvents();
    void Record(DrawList& list);
    void Paint();
    void Pace();
    void StepPrefetch(bool drew);

    EngineOptions options_;
    std::string dataDir_;
    Renderer renderer_;
    std::vector<Service> services_;
    bool booted_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
    long framesDrawn_ = 0;
    long framesChanged_ = 0;
    bool canvasStale_ = false;
    bool redraw_ = true;
    DrawList recording_;  // this frame's picture
    DrawList shown_;      // the picture on the canvas (or owed to it, drawing on demand)
    std::vector<std::string> prefetchPlaces_;
    std::string prefetchHere_;
    // A place's last picture, as it looked when the player left it: what its scripts showed
    // there (an opened door) is wanted as well as what its template shows.
    std::map<std::string, DrawList> lastSeen_;
    Obj prefetchParent_;
    long prefetchSince_ = 0;  // the renderer's first frame that shows the new place
    bool prefetchShown_ = false;
    bool prefetchPending_ = false;  // the wanted list is still to be read and handed on
    DrawList prefetchWanted_;
    uint64_t lastTicks_ = 0;  // performance counter at the start of the last frame
    uint64_t nextDue_ = 0;    // when the next frame is due
    int stillFrames_ = 0;     // frames since the picture last changed
    double sleepStep_ = 0;    // seconds the next frame's step may span (the loop slept)
};

}  // namespace engine
