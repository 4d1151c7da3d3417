#pragma once

#include <string>

namespace engine {

// What the game needs from a web page. In the browser the page owns the main loop, and the
// data directory lives in the browser's storage (mounted by the page before main runs). On
// the desktop there is no page: Active() is false and Persist() does nothing.
class Browser {
public:
    static bool Active();

    // Hands the loop to the page: Engine::Frame once per animation frame, no faster than
    // the game's target frame rate. While the engine is still (Engine::StillFor) the loop
    // sleeps until the next due time or the first input. Does not return. Only in the browser.
    static void RunMainLoop();
    // Ends such a sleep now: for what reaches the game other than through the page's events.
    static void Wake();

    // Starts copying the data directory to the browser's storage; a copy asked for while
    // one is running follows it. Call after writing a file that must survive the tab. The
    // first copy made while inPlay says so (there is progress to lose) also asks the browser
    // to keep the storage.
    static void Persist();
    static void SetInPlay(bool (*inPlay)());
    // How each copy went is reported to StorageStatus (a full quota, an aborted write, and
    // when copies work again); after a failure the next Persist copies everything the
    // storage still lacks.

    // main could not start the game: the page says so, with a reload button, instead of
    // its loader staying on.
    static void StartFailed(const std::string& why);

    // Taps and clicks come from the page's own pointer events, with the fractions of a CSS
    // pixel SDL's events drop: SDL's mouse and finger events are then left alone.
    static bool DeliversPointers();
    // Where the page's last pointer event landed, in canvas pixels; false before the first.
    static bool LastPointer(float& x, float& y);
};

}  // namespace engine
