#pragma once
#include "platform/Component.h"

// The screen that offers a rewarded video before the hints. Where a press opened nothing
// (no video to be had, or the video closed before its reward), its line says why in the
// message's place until the next press.
class HintOkManager : public engine::Component {
public:
    engine::Obj message;
    engine::Obj offline;
    engine::Obj closedEarly;

    void OKCleck();
    void BackClick();

protected:
    void OnStart() override;
    void OnFrame() override;
    // The ad service answers after the frame hooks: a line still to show wants a frame.
    double StillFor() const override;

private:
    bool Showing(engine::Obj line, bool shown) const { return line.ActiveSelf() == shown; }
    bool UpToDate() const;
};
