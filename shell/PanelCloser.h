#pragma once
#include "platform/Component.h"

// Closes what is on top the way its close button would: Escape (the browser's back gesture
// arrives as Escape) taps the topmost shown close button of the screen, and a tap on a
// close-up's dim backdrop ("scrim") taps the close button of that close-up. Close buttons
// are the objects named "close" or tagged "close". Where there is none, nothing happens.
class PanelCloser : public engine::Component {
public:
    // The topmost shown close button of the screen, or of the subtree of `within`.
    static engine::Obj TopClose(engine::Obj within = {});

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    static void TapOnNothing(engine::Obj hit);
};
