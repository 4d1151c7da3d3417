#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "platform/Imaging.h"
#include "platform/Object.h"

namespace app {

// One progress state the walkthrough saved: the progress keys' values as stored.
struct ProgressState {
    struct Stored {
        bool isInt = false, present = false;
        int i = 0;
        std::string s;
    };
    std::vector<Stored> values;
    std::string id;        // the values as one text, to tell states apart
    std::string progress;  // the same without the place the player stands at
    std::string location;  // where the player stood
    int line = 0;          // the walkthrough's line that saved it
};

// A close-up the player can open, by the main view's button that opens it.
struct Opener {
    std::string binding;
    std::string panel;
};

// The reviews' way into the game: the walkthrough's progress states, and standing in each as
// a relaunched player would, at its own place or another, with nothing open or selected.
class ReviewSession {
public:
    explicit ReviewSession(std::string walkthrough);

    // Plays the walkthrough and keeps each distinct save it makes on the game screen.
    bool Collect(std::vector<ProgressState>& states);
    // The game continued from a state, as a relaunched player would.
    bool Relaunch(const ProgressState& s);
    // The place built afresh from the state in the store, nothing open or selected.
    engine::Obj Enter(const std::string& place);
    ProgressState Capture() const;
    // Frames until no screen change, passing effect or animation is under way (animations
    // under ownAnimations aside).
    void Settle(int atLeast = 0, engine::Obj ownAnimations = {});
    // Frames until the short feedback line has gone, so that a tap showing it again is seen.
    void QuietFeedback();
    bool Line(const std::string& line);
    void Tap(engine::Vec2 at);
    // The text size (per cent) every relaunch plays at; the player's settings are no progress.
    void SetTextSize(int percent) { textSize_ = percent; }

    // The close-ups the player can open at the place in this state, each by its opener.
    std::vector<Opener> FindOpeners(const ProgressState& state, const std::string& place);

private:
    std::string walkthrough_;
    Runner runner_;
    std::vector<std::string> keys_;
    int textSize_ = 100;
};

// What the reviews read off the screen.
namespace review {
std::string BindingOf(engine::Obj o);
std::string PathOf(engine::Obj o);
bool IsTravel(const std::string& binding);
// Where a tap reaches this button, if it reaches it at all (shown, and not covered).
bool TapPoint(engine::Obj button, engine::Vec2& at);
// The shown buttons of a subtree, in draw order.
void Buttons(engine::Obj root, std::vector<engine::Obj>& out);
// The close-ups of a place: its direct children that are hidden now.
std::vector<engine::Obj> HiddenPanels(engine::Obj place);
// What the screen shows, as the tree holds it, the bar's selection frames aside (a tap that
// only drops the selection has not answered anything).
uint64_t Fingerprint();
// Sounds started since a mark in the audio record.
size_t Sounds(size_t from);
// The stage of the frame on show, shrunk by the factor for a sheet.
engine::Picture StageCell(int shrink);
constexpr int kStageHeight = 1500;  // the place's part of the canvas
}  // namespace review

}  // namespace app
