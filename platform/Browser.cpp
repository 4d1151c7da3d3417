#include "platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/AppServices.h"
#include "platform/Clipboard.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/StorageStatus.h"
#include "platform/World.h"

// The page's libraries must be ours: emcc also has SDL 1 headers on its system path.
static_assert(SDL_MAJOR_VERSION == 2, "the web build must see SDL2's headers");

// tools/web/library.js: pause the page's loop until the first event or the timer, resume it.
extern "C" void game_sleep(double ms);
extern "C" void game_wake();

namespace engine {

namespace {

// One history entry of our own: the back gesture pops it (and it is pushed again), so the
// page stays and the game sees a back press instead.
EM_JS(void, CatchBackGesture, (), {
    if (typeof history === 'undefined' || !history.pushState) return;
    history.pushState({game: 1}, "");
    window.addEventListener('popstate', function() {
        Module.backPressed = 1;
        history.pushState({game: 1}, "");
    });
});

EM_JS(int, TakeBackPress, (), {
    var b = Module.backPressed | 0;
    Module.backPressed = 0;
    return b;
});

// What the page tells the game (tools/web/pre.js): one "kind\ntext" at a time, or "".
EM_JS(char*, TakePageEvent, (), {
    var e = Module.takePageEvent ? Module.takePageEvent() : null;
    return e ? stringToNewUTF8(e[0] + '\n' + e[1]) : 0;
});

// The page's clipboard (tools/web/boot.js): a copy goes to the browser's clipboard, or where
// the browser refuses, into a dialog to copy from; a paste is asked for in a dialog, which
// every engine answers at once (reading the clipboard itself is asynchronous and asks leave).
EM_JS(int, PageCopy, (const char* text), {
    return Module.page && Module.page.copy ? (Module.page.copy(UTF8ToString(text)) ? 1 : 0) : 0;
});
EM_JS(char*, PagePaste, (), {
    var text = Module.page && Module.page.paste ? Module.page.paste() : null;
    return text ? stringToNewUTF8(text) : 0;
});

bool (*g_inPlay)() = nullptr;

// SDL passes a touch or a click on in whole CSS pixels, and one of those is 2-3 canvas pixels
// on a phone: taps landed up to that far up and left of the finger. The page's pointer events
// keep their fractions; positions go as fractions of the canvas element, which the window
// fills. A cancelled pointer (the browser took the gesture) is released far off every
// button, so it presses nothing.
enum PagePointer { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };
using PointerSink = void (*)(int kind, int id, double fx, double fy);
EM_JS(void, ListenToPointers, (PointerSink deliver), {
    var canvas = Module.canvas;
    if (!canvas || typeof PointerEvent === 'undefined') return;
    var send = function(kind, e) {
        // The mouse is pointer 0 in the engine; a finger or a pen keeps its own id.
        var id = e.pointerType === 'mouse' ? 0 : (e.pointerId | 0) + 1;
        var r = canvas.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return;
        dynCall('viidd', deliver, [kind, id, (e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height]);
    };
    var opts = {passive: true};
    canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* released already */ }
        send(0, e);
    }, opts);
    canvas.addEventListener('pointermove', function(e) {
        if (e.pointerType === 'mouse' ? (e.buttons & 1) : e.buttons) send(1, e);
    }, opts);
    canvas.addEventListener('pointerup', function(e) {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        send(2, e);
    }, opts);
    canvas.addEventListener('pointercancel', function(e) { send(3, e); }, opts);
    Module.pagePointers = 1;
});

EM_JS(int, PagePointersOn, (), { return Module.pagePointers ? 1 : 0; });

bool g_pagePointers = false;
bool g_pointerSeen = false;
Vec2 g_lastPointer;

void DeliverPointer(int kind, int id, double fx, double fy) {
    Vec2 p = kind == kCancel ? Vec2{-1e6f, -1e6f}
                             : Engine::Get().Render().FractionToCanvas(static_cast<float>(fx), static_cast<float>(fy));
    if (kind != kCancel) {
        g_lastPointer = p;
        g_pointerSeen = true;
    }
    PointerEvent::Kind k = kind == kDown ? PointerEvent::Down : kind == kMove ? PointerEvent::Move : PointerEvent::Up;
    Input::Queue({k, p.x, p.y, id});
    game_wake();
}

void ReadPageEvents() {
    while (char* raw = TakePageEvent()) {
        std::string event(raw);
        free(raw);
        size_t cut = event.find('\n');
        std::string kind = event.substr(0, cut), text = cut == std::string::npos ? "" : event.substr(cut + 1);
        if (kind == "save-failed" || kind == "save-ok") {
            bool failing = kind == "save-failed";
            if (failing) Log::Error("saved data could not be copied to the browser storage (" + text +
                                    "); the next change tries again with everything not yet there");
            else Log::Debug("saved data reaches the browser storage again");
            StorageStatus::Report(!failing                                       ? StorageStatus::Problem::None
                                  : text.find("QuotaExceeded") != std::string::npos ? StorageStatus::Problem::Full
                                                                                    : StorageStatus::Problem::Other);
        } else if (kind == "log") {
            Log::Debug(text);
        }
    }
}

uint64_t g_lastFrame = 0;
std::string g_drawnScreen;
long g_lastChanged = -1;
int g_stillFrames = 0;
bool g_onTimer = false;

// Animation frames wake the page's compositor at the display's rate even when the game has
// nothing new to show. After a second of still frames the loop moves to a plain timer at
// the game's own rate; the first frame that changes the picture moves it back, so motion
// stays in step with the display.
void FollowStillness(Engine& engine) {
    bool changed = engine.FramesChanged() != g_lastChanged;
    g_lastChanged = engine.FramesChanged();
    g_stillFrames = changed ? 0 : g_stillFrames + 1;
    int fps = std::max(1, AppServices::TargetFrameRate());
    if (!g_onTimer && g_stillFrames > fps) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000 / fps);
        g_onTimer = true;
    } else if (g_onTimer && changed) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        g_onTimer = false;
    }
}

// Shorter still spans run on frames as ever; a pause is for real idleness.
constexpr double kShortestSleep = 0.25;

// Nothing can change before the engine's next due time unless input comes, so the loop stops
// until then or until the first event; the frame that ends the sleep steps the clock over it
// (Engine::WillSleep), so invokes, routines and countdowns keep their times.
void SleepWhileStill(Engine& engine) {
    if (engine.Paused()) return;
    double still = engine.StillFor();
    if (still < kShortestSleep) return;
    // Woken, it runs on animation frames: a hidden page gets none, as a paused game should.
    if (g_onTimer) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        g_onTimer = false;
    }
    engine.WillSleep(still);
    game_sleep(still >= kStillForever ? 3e9 : still * 1000);
}

void Tick() {
    Engine& engine = Engine::Get();
    // Animation frames come at the display's rate (60 or 120 a second). Frames due early are
    // skipped here, so the engine's own pacing never waits: in a page, waiting spins the
    // only thread.
    if (!AppServices::VSync()) {
        uint64_t frameMs = 1000 / static_cast<uint64_t>(std::max(1, AppServices::TargetFrameRate()));
        uint64_t now = SDL_GetTicks64();
        if (g_lastFrame != 0 && now - g_lastFrame + 2 < frameMs) return;
        g_lastFrame = now;
    }
    // The back gesture is the phone's back key: Escape for this frame.
    if (TakeBackPress()) {
        Input::QueueKey(Key::Escape, true);
        Input::QueueKey(Key::Escape, false);
    }
    ReadPageEvents();
    engine.Render().FollowPage();
    engine.Frame();
    FollowStillness(engine);
    // The page learns when each screen is first on show (its loading note goes, and the
    // tests time the title).
    const std::string& screen = World::Get().ActiveScreen();
    if (screen != g_drawnScreen) {
        g_drawnScreen = screen;
        EM_ASM({ if (Module.onScreenDrawn) Module.onScreenDrawn(UTF8ToString($0)); }, screen.c_str());
    }
    if (engine.QuitRequested()) {
        emscripten_cancel_main_loop();
        engine.Quit();
        engine.Shutdown();
        return;
    }
    SleepWhileStill(engine);
}

// A hidden tab is what a phone's background is to an app: the page gets no more frames, and
// a phone may end the tab without warning, so the game pauses (and its pause hooks save).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    Engine::Get().Pause(e->hidden != 0);
    // A hidden page gets no animation frames, but timers still fire: back onto animation
    // frames, so a paused game does not run on in the background.
    if (e->hidden && g_onTimer) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        g_onTimer = false;
        g_stillFrames = 0;
    }
    return EM_FALSE;
}

}  // namespace

bool Browser::Active() { return true; }

void Browser::RunMainLoop() {
    Clipboard::SetBackend({[](const std::string& text) { return PageCopy(text.c_str()) != 0; },
                           [](std::string& out) {
                               char* text = PagePaste();
                               if (!text) return false;
                               out = text;
                               free(text);
                               return !out.empty();
                           }});
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    CatchBackGesture();
    ListenToPointers(DeliverPointer);
    g_pagePointers = PagePointersOn() != 0;
    emscripten_set_main_loop(Tick, 0, 1);
}

void Browser::Wake() { game_wake(); }

void Browser::Persist() {
    int inPlay = g_inPlay && g_inPlay() ? 1 : 0;
    EM_ASM({ if (Module.persistData) Module.persistData($0); }, inPlay);
}

void Browser::SetInPlay(bool (*inPlay)()) { g_inPlay = inPlay; }

void Browser::StartFailed(const std::string& why) {
    EM_ASM({ if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0)); }, why.c_str());
}

bool Browser::DeliversPointers() { return g_pagePointers; }

bool Browser::LastPointer(float& x, float& y) {
    x = g_lastPointer.x;
    y = g_lastPointer.y;
    return g_pointerSeen;
}

}  // namespace engine

#else

namespace engine {

bool Browser::Active() { return false; }
void Browser::RunMainLoop() {}
void Browser::Wake() {}
void Browser::Persist() {}
void Browser::SetInPlay(bool (*)()) {}
void Browser::StartFailed(const std::string&) {}
bool Browser::DeliversPointers() { return false; }
bool Browser::LastPointer(float&, float&) { return false; }

}  // namespace engine

#endif
