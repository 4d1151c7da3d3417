#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

// What a player sees when a tap does not work, on top of the lock's own sounds: a wrong
// entry shakes and flashes the lock's panel; a tap that wants an item, with none or the
// wrong one selected, shows a short line for a moment; the presses of a syllable lock fill
// its row of entered presses ("entered"), which empties when a full row was wrong. One per
// game screen (object "feedback"); the shared lock patterns call the static side.
class LockFeedback : public engine::Component {
public:
    engine::Obj line;       // the short line, shown for `lineSeconds`
    engine::Obj wrongItem;  // its words for a wrong item
    engine::Obj noItem;     // its words for no item at all
    engine::Obj emptied;    // its words for a close-up with nothing left to do
    engine::Obj combine;    // its words on how two items are combined
    engine::Obj custom;     // words a place gives it (Say)
    // The look of a press's label in a row of entered presses: a plate (its picture and its
    // height) with a text child (its ink and size). Without it the label is drawn as the
    // button drew it.
    engine::Obj entryLabel;
    float lineSeconds = 1.6f;
    float shakeSeconds = 0.4f;

    // A wrong entry on the lock the button `near` belongs to.
    static void Wrong(engine::Obj near);
    // A tap that wanted an item (`held`: a wrong one was selected); the line shows at the end
    // of the frame unless the tap was answered some other way (a sound, a comment, a notice).
    static void Missed(bool held);
    static void Answered();
    // A close-up that no longer opens was tapped: there is nothing left in it.
    static void Exhausted();
    // A bar item was tapped while another was selected: how combining works.
    static void HowToCombine();
    // A place's own answer: the words of the text object `words` (hidden in its template).
    static void Say(engine::Obj words);
    // A press by `button` on a lock whose solution has `length` presses.
    static void Entered(engine::Obj button, size_t length, bool solved);
    // The row of an opened lock as its opening press left it: one entry per button, in order.
    static void ShowEntries(const std::vector<engine::Obj>& presses);

    // The panel a lock's button belongs to: the nearest ancestor holding a close button,
    // else the button's parent.
    static engine::Obj PanelOf(engine::Obj near);
    // The row of entered presses of that lock, if its template has one.
    static engine::Obj RowOf(engine::Obj near);

    // A shake or a row about to empty is still changing the screen by itself; the short
    // line only passes over it (it takes no taps).
    bool Settling() const { return !shakes_.empty() || !rowsToClear_.empty(); }

protected:
    void OnStart() override;
    void OnFrame() override;
    double StillFor() const override;
    void OnDestroyed() override;

private:
    struct Shake {
        engine::Obj target;
        engine::Rect rest;
        engine::Obj flash;
        double start;
    };
    void StartShake(engine::Obj target);
    void ShowLine(engine::Obj words);
    static void AddEntry(engine::Obj row, engine::Obj button, size_t length);
    static void ClearRow(engine::Obj row);

    std::vector<Shake> shakes_;
    std::vector<std::pair<engine::Obj, double>> rowsToClear_;
    double lineUntil_ = -1;
    bool missed_ = false;
    bool missedHeld_ = false;
    bool answered_ = false;
    engine::Obj say_;  // words asked for this frame, shown unless the tap was answered otherwise
};
