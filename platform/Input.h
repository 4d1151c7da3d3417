#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

class Button;

enum class Key { LeftShift, RightShift, LeftCtrl, C, Escape, Space, Return, Backspace, Count };

struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    float x, y;  // canvas coordinates
    // Which finger (the mouse is 0): each holds its own press, so two fingers down on two
    // buttons both act, and neither stays pressed.
    long long pointer = 0;
};

// Pointer and key input. Taps go to the topmost shown object under the point that takes taps;
// the nearest button on it or above it is clicked on release, if the release lands on it too.
class Input {
public:
    static bool Held(Key key);
    static bool Pressed(Key key);  // went down this frame
    static bool TappedThisFrame();  // a pointer was released in this frame's dispatch
    static bool KeyFromName(const std::string& name, Key& out);

    // Queued and handled at the start of the next frame, the way the platform delivers them.
    static void Queue(const PointerEvent& event);
    static void SetKey(Key key, bool down);
    // Applied at the start of the next frame, so "pressed this frame" holds for that frame.
    static void QueueKey(Key key, bool down);
    // Handles the queued pointer events; called once per frame by the engine.
    static void Dispatch();
    static void BeginFrame();  // clears "pressed this frame"
    static void Reset();

    // What a tap at the point would reach: the object hit, and the button (or slider) it
    // would operate, if any.
    struct Hit {
        Obj object;
        Obj control;
    };
    static Hit HitTest(float x, float y);
    // The shown button that matches and is topmost in draw order (what a play script's "tap"
    // reaches); anyHidden tells whether a hidden one was passed over.
    static Obj TopmostButton(const std::function<bool(const Button&, const Obj&)>& matches, bool* anyHidden = nullptr);

    // What takes taps, in draw order (later on top). A control's touch area may be larger
    // than its picture: padded to a thumb's size, it reaches past its edges, but never under
    // anything drawn above it, and where two paddings meet the nearer picture wins.
    struct TapTarget {
        Obj object;
        Rect rect;   // its picture
        Rect reach;  // where a tap may reach it
        bool control = false;
        // A control spanning the canvas's width and most of its height is a tap-anywhere
        // surface (a bubble's or a notice's dismissal): it takes only the taps that no other
        // control's touch area claims, and covers what lies wholly under it.
        bool backdrop = false;
    };
    static std::vector<TapTarget> TapTargets();
    static Hit HitAmong(const std::vector<TapTarget>& targets, float x, float y);

    // An overlay above the whole tree (the advertisement) sees pointer events first and may
    // swallow them.
    static void SetInterceptor(std::function<bool(const PointerEvent&)> interceptor);

    // A tap whose press and release land on the same object that operates no control (a dim
    // backdrop, a picture): the game may give it a meaning. One listener; empty clears it.
    static void SetTapOnNothing(std::function<void(Obj)> listener);
};

}  // namespace engine
