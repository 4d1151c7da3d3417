#include "platform/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/AppServices.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Input.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SessionLog.h"
#include "platform/Settings.h"
#include "platform/StartupTrace.h"
#include "platform/World.h"

namespace engine {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

std::string Engine::FontPath() {
    const std::string dataRoot = Resources::DataRoot();
    std::string setting = Settings::GetString("font");
    std::vector<std::string> candidates;
    if (!setting.empty()) candidates.push_back(setting.front() == '/' ? setting : dataRoot + "/" + setting);
    candidates.push_back(dataRoot + "/fonts/game.ttf");
    candidates.push_back("/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf");
    for (const auto& c : candidates)
        if (std::filesystem::exists(c)) return c;
    return candidates.front();
}

bool Engine::Boot(const EngineOptions& options, std::string& error) {
    options_ = options;
    if (options.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.dataRoot.empty()) Resources::SetDataRoot(options.dataRoot);
    std::string settingsError;
    if (Resources::FileExists("settings.yaml") && !Settings::Load(Resources::PathOf("settings.yaml"), settingsError)) {
        error = settingsError;
        return false;
    }
    StartupTrace::Mark("settings");
    // Video comes up with the renderer: in a window, not before the first screen is built.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    StartupTrace::Mark("sdl-init");
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
        char* pref = SDL_GetPrefPath("smallstudio", "escape");
        if (pref) {
            dataDir_ = pref;
            SDL_free(pref);
        }
    }
    if (!dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
        AppServices::SetDataDir(dataDir_);
    }
    AppServices::SetTargetFrameRate(options.targetFrameRate);
    AppServices::SetVSync(options.vsync);
    if (!renderer_.Init(options.headless, options.windowWidth, options.windowHeight, options.vsync, error))
        return false;
    renderer_.SetFontPath(FontPath());
    renderer_.SetPicture(&shown_);
    // A read of a frame that was not drawn draws it first, from the picture recorded.
    renderer_.SetBeforeRead([this] {
        if (canvasStale_) Paint();
    });
    // A pointer moving with no button held matters to nothing here; kept out of the queue,
    // it cannot wake an idle loop.
    SDL_SetEventFilter(
        [](void*, SDL_Event* e) -> int {
            return !(e->type == SDL_MOUSEMOTION && e->motion.state == 0);
        },
        nullptr);
    World::Get().SetScreenLoader([](const std::string& name, std::string& err) { return Resources::BuildScreen(name, err); });
    World::Get().SetScreenCheck([](const std::string& name, std::string& err) { return Resources::CanBuildScreen(name, err); });
    booted_ = true;
    redraw_ = true;
    lastTicks_ = SDL_GetPerformanceCounter();
    nextDue_ = lastTicks_;
    return true;
}

void Engine::AddService(Service service) {
    for (auto& s : services_)
        if (s.name == service.name) {
            s = std::move(service);
            return;
        }
    services_.push_back(std::move(service));
}

bool Engine::Launch(std::string& error, const std::string& screen) {
    World::Get().Reset();
    prefetchPlaces_.clear();
    prefetchPending_ = false;
    prefetchHere_.clear();
    lastSeen_.clear();
    Input::Reset();
    quitRequested_ = false;
    paused_ = false;
    redraw_ = true;
    for (auto& s : services_)
        if (s.launch) s.launch();
    StartupTrace::Mark("services-launched");
    std::string first = !screen.empty()                 ? screen
                        : !options_.firstScreen.empty() ? options_.firstScreen
                                                        : Settings::GetString("firstScreen");
    if (first.empty()) {
        error = "no first screen (setting \"firstScreen\")";
        return false;
    }
    if (!World::Get().ApplyScreen(first, error)) return false;
    StartupTrace::Mark("screen-built");
    World::Get().RunPendingStarts();
    if (!booted_) return true;
    // The first frame's pictures are rasterised on other threads while a window opens. With
    // the renderer open already there is nothing to wait for meanwhile, and threads started
    // now would only be later than the frame's own.
    if (!options_.drawOnDemand && !renderer_.IsOpen()) {
        DrawList ahead;
        RecordTree(ahead);
        renderer_.PrepareAhead(ahead);
        StartupTrace::Mark("rasterising");
    }
    return renderer_.Open(error);
}

void Engine::Quit() {
    World::Get().RunQuit();
    World::Get().Reset();
    for (auto& s : services_)
        if (s.stop) s.stop(true);
}

void Engine::Kill() {
    World::Get().Reset();
    for (auto& s : services_)
        if (s.stop) s.stop(false);
}

void Engine::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    sleepStep_ = 0;
    SessionLog::Note(paused ? "pause" : "resume");
    Audio::SetPaused(paused);
    World::Get().RunPause(paused);
}

void Engine::Shutdown() {
    renderer_.Shutdown();
    services_.clear();
    if (booted_) SDL_Quit();
    booted_ = false;
}

void Engine::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_APP_WILLENTERBACKGROUND: Pause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: Pause(false); break;
            case SDL_WINDOWEVENT:
                // The window's pixels may be gone or rescaled: show the picture again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    redraw_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                if (Browser::DeliversPointers()) break;
                if (e.type == SDL_MOUSEMOTION && !(e.motion.state & SDL_BUTTON_LMASK)) break;
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                // Touches arrive as mouse events too; those are taken from the finger events.
                if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
                float x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                float y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                Vec2 p = renderer_.WindowToCanvas(x, y);
                PointerEvent::Kind kind = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down
                                          : e.type == SDL_MOUSEBUTTONUP ? PointerEvent::Up
                                                                        : PointerEvent::Move;
                Input::Queue({kind, p.x, p.y});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (Browser::DeliversPointers()) break;
                // Finger positions are 0..1 of the window.
                int ww = options_.windowWidth, wh = options_.windowHeight;
                if (SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(w, &ww, &wh);
                Vec2 p = renderer_.WindowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
                PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                                          : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                                   : PointerEvent::Move;
                // Finger ids may be 0; the mouse is pointer 0.
                Input::Queue({kind, p.x, p.y, static_cast<long long>(e.tfinger.fingerId) + 1});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                switch (e.key.keysym.scancode) {
                    case SDL_SCANCODE_LSHIFT: Input::SetKey(Key::LeftShift, down); break;
                    case SDL_SCANCODE_RSHIFT: Input::SetKey(Key::RightShift, down); break;
                    case SDL_SCANCODE_LCTRL: Input::SetKey(Key::LeftCtrl, down); break;
                    case SDL_SCANCODE_C: Input::SetKey(Key::C, down); break;
                    case SDL_SCANCODE_ESCAPE: Input::SetKey(Key::Escape, down); break;
                    case SDL_SCANCODE_SPACE: Input::SetKey(Key::Space, down); break;
                    case SDL_SCANCODE_RETURN: Input::SetKey(Key::Return, down); break;
                    case SDL_SCANCODE_BACKSPACE: Input::SetKey(Key::Backspace, down); break;
                    default: break;
                }
                break;
            }
            default: break;
        }
    }
}

void Engine::SetFramePacing(int targetFrameRate, bool vsync) {
    AppServices::SetTargetFrameRate(targetFrameRate);
    if (AppServices::VSync() != vsync) {
        AppServices::SetVSync(vsync);
        renderer_.SetVSync(vsync);
    }
}

void Engine::Pace() {
#ifdef __EMSCRIPTEN__
    return;  // the browser paces the frames; waiting here would only block the page
#endif
    if (options_.headless) return;
    // Paced here whether or not vsync blocks: a frame with nothing new presents nothing, so
    // no present waits for the display, and some displays never make it wait at all.
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t period = freq / static_cast<uint64_t>(std::max(1, AppServices::TargetFrameRate()));
    for (;;) {
        const uint64_t now = SDL_GetPerformanceCounter();
        bool eventMayWake = false;
        const uint64_t wait = PaceWait(now, lastTicks_, nextDue_, period, eventMayWake);
        if (wait == 0) break;
        const uint64_t ms = (wait * 1000 + freq - 1) / freq;
        if (eventMayWake) {
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms))) return;
        } else {
            SDL_Delay(static_cast<uint32_t>(std::max<uint64_t>(1, ms)));
        }
    }
    nextDue_ += period;
}

uint64_t Engine::PaceWait(uint64_t now, uint64_t lastTicks, uint64_t& nextDue, uint64_t period, bool& eventMayWake) {
    eventMayWake = false;
    // Far behind (a stall, a debugger): start the schedule again rather than rush to catch
    // up. A clock that stepped back leaves a schedule ahead of it by as much: that would be
    // slept through, for an hour if the step was.
    if (now > nextDue + period || now < lastTicks || nextDue > now + period) nextDue = now;
    if (now >= nextDue) return 0;
    // An event may start a frame early, but frames never come closer than a quarter period,
    // so a stream of drag events cannot run the loop flat out.
    const uint64_t earliest = lastTicks + period / 4;
    if (now >= earliest) {
        eventMayWake = true;
        return nextDue - now;
    }
    return std::min(earliest, nextDue) - now;
}

void Engine::RecordTree(DrawList& list) {
    list.Clear();
    for (const Obj& o : World::Get().AllObjects()) {
        if (!o.ActiveInHierarchy()) continue;
        Rect r = o.WorldRect();
        for (auto& c : o.Get()->components) c->Draw(list, r);
    }
}

void Engine::Record(DrawList& list) {
    World& world = World::Get();
    RecordTree(list);
    // Draw hooks run once a frame, drawn or not: their effects on the scripts stay the same.
    DrawContext::SetCurrent(&list);
    world.RunDrawHooks();
    DrawContext::SetCurrent(nullptr);
    for (auto& s : services_)
        if (s.overlay) s.overlay(list);
}

void Engine::Paint() {
    renderer_.Prepare(shown_);
    StartupTrace::Mark("prepared");
    renderer_.BeginFrame();
    shown_.Replay(renderer_);
    renderer_.EndFrame();
    StartupTrace::FramePresented();
    if (framesDrawn_++ == 0)
        for (auto& s : services_)
            if (s.shown) s.shown();
    canvasStale_ = false;
}

namespace {
// Everything one step changes (an input's flag, its spent item, its move) is saved in one
// transaction at the step's end: a kill never finds half of a tap.
struct StoreBatch {
    StoreBatch() { PreferenceStore::Get().BeginBatch(); }
    ~StoreBatch() { PreferenceStore::Get().EndBatch(); }
};
}  // namespace

void Engine::Update(float delta) {
    StoreBatch batch;
    World& world = World::Get();
    Input::BeginFrame();
    if (booted_) PollEvents();
    world.Advance(delta);
    Input::Dispatch();
    world.RunPendingStarts();
    world.RunFrameHooks();
    world.RunInvokes();
    world.ResumeRoutines(WaitKind::NextFrame);
    for (auto& s : services_)
        if (s.tick) s.tick();
    world.EndOfFrame();
}

void Engine::PrefetchPlaces(const std::string& here, std::vector<std::string> ahead, Obj parent) {
    // Drawing on demand, most frames are never drawn: rasters made ahead would go unused.
    if (!booted_ || options_.drawOnDemand) return;
    // The picture on show is still the last one of the place being left (unless the screen
    // changed since, and it is some other screen's). Its sprites only: a photograph drawn
    // there must not be kept alive by it.
    if (!prefetchHere_.empty() && prefetchParent_.Valid() && prefetchParent_ == parent) {
        DrawList& seen = lastSeen_[prefetchHere_];
        seen.Clear();
        shown_.ForEachSprite([&](const std::string& path, const Rect& rect, Color tint) { seen.DrawSprite({path}, rect, tint); });
    }
    prefetchHere_ = here;
    prefetchPlaces_ = std::move(ahead);
    renderer_.WithdrawPrefetch();
    prefetchWanted_.Clear();
    prefetchParent_ = parent;
    prefetchSince_ = renderer_.DrawMark() + 1;
    prefetchShown_ = false;
    prefetchPending_ = true;
}

void Engine::StepPrefetch(bool drew) {
    // The templates are read a frame after the new place is on show, so its own frame pays
    // nothing for them.
    if (!prefetchParent_.Valid()) prefetchPending_ = false;  // the screen went
    bool shown = renderer_.DrawMark() >= prefetchSince_;
    if (prefetchPending_ && shown && std::exchange(prefetchShown_, true)) {
        Rect at = prefetchParent_.WorldRect();
        float scale = World::Get().WorldScale(prefetchParent_);
        // A template read for the first time costs some milliseconds: a few a frame.
        uint64_t start = SDL_GetPerformanceCounter(), budget = SDL_GetPerformanceFrequency() / 250;
        while (!prefetchPlaces_.empty() && SDL_GetPerformanceCounter() - start < budget) {
            const std::string& path = prefetchPlaces_.front();
            Resources::DrawTemplate(path, at, scale, prefetchWanted_);
            if (auto seen = lastSeen_.find(path); seen != lastSeen_.end()) seen->second.Replay(prefetchWanted_);
            prefetchPlaces_.erase(prefetchPlaces_.begin());
        }
        if (prefetchPlaces_.empty()) {
            renderer_.Prefetch(prefetchWanted_, prefetchSince_);
            prefetchWanted_.Clear();
            prefetchPending_ = false;
        }
    }
    renderer_.PrefetchStep(!drew);
}

void Engine::DrawStep() {
    StoreBatch batch;
    World& world = World::Get();
    Record(recording_);
    bool drew = false;
    if (redraw_ || options_.drawEveryFrame || !(recording_ == shown_)) {
        std::swap(recording_, shown_);
        redraw_ = false;
        ++framesChanged_;
        stillFrames_ = 0;
        canvasStale_ = true;
        if (booted_ && !options_.drawOnDemand) {
            Paint();
            drew = true;
        }
    } else {
        stillFrames_ = std::min(stillFrames_ + 1, 1 << 20);
    }
    if (booted_) StepPrefetch(drew);
    world.ResumeRoutines(WaitKind::EndOfFrame);
    world.EndOfFrame();
}

double Engine::StillFor() const {
    // A change may take another frame to reach a hook that polls what an earlier one set.
    if (redraw_ || quitRequested_ || stillFrames_ < 2) return 0;
    // Rasters made ahead in slices of still frames (no threads) need those frames.
    if (Prefetching() && !RasterWork::Threaded()) return 0;
    double still = World::Get().StillFor();
    for (const auto& s : services_)
        if (s.stillFor) still = std::min(still, std::max(0.0, s.stillFor()));
    return still;
}

void Engine::Frame() {
    Pace();
    uint64_t now = SDL_GetPerformanceCounter();
    // A clock that stepped back gives no time, not an unsigned wrap.
    const uint64_t elapsed = now > lastTicks_ ? now - lastTicks_ : 0;
    float delta = options_.headless
                      ? kFixedStep
                      : std::min(MaxStep(), static_cast<float>(elapsed) / static_cast<float>(SDL_GetPerformanceFrequency()));
    lastTicks_ = now;
    sleepStep_ = 0;
    Update(delta);
    DrawStep();
}

}  // namespace engine
