#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/Lock.h"
#include "platform/Component.h"

class ItemBar;
class Global;

// The shared patterns every location script and item view is built from: close-up panels,
// pickups, item-use hotspots, lids (plain, flag-gated and item-gated), dial and syllable
// locks, selectors, lock notices, comments and the solve step. A script is then its restore
// table and handlers that call these.
class LocationScript : public engine::Component {
public:
    // This script's locks as its template configures them (none by default): the one
    // declaration of each, which everything else reads.
    virtual std::vector<Lock> Locks() const { return {}; }
    // The declaration of lock `field`; false when there is none. One that is missing or whose
    // solution no input can make goes to the error log, once per lock.
    bool Declared(const std::string& field, Lock& out) const;
    // What is wrong with the declaration as the built template stands, beyond the lock's
    // own fit (which objects it names); "" when nothing is.
    virtual std::string BuiltProblem() const { return ""; }

protected:
    static Global& G();

    // --- the inventory bar, found on first use (and again if it was rebuilt); null only
    // where no bar is shown, and then getting, using and selecting do nothing.
    ItemBar* Bar() const;
    void GetItem(int n) const;    // item n goes into the bar
    void SpendItem(int n) const;  // item n is used up

    // --- sounds
    static void Click();
    static void Success();

    // --- item statuses
    static bool Found(int n);      // "got" or "used"
    static bool Used(int n);       // "used"
    static bool AllUsed(std::initializer_list<int> items);
    bool Selected(int n) const;    // the bar's selection is item n

    // --- restoring
    static void ShowIf(engine::Obj o, bool shown);
    // Destroyed when the condition holds (it can never be needed again), else shown.
    static void DestroyIfElseShow(engine::Obj o, bool destroy);
    static void DestroyIf(engine::Obj o, bool destroy);

    // --- close-up panels (no sound); one with nothing left in it is kept shut by a Spent
    // beside its opening button
    static void ClosePanel(engine::Obj panel);

    // --- pickups
    void Pickup(int n, engine::Obj pickup) const;
    // A pickup that something else reveals: gone once found, else shown while revealed.
    static void RestoreRevealedPickup(int n, engine::Obj pickup, bool revealed);

    // --- item-use hotspot: with item n selected, a click, the place's changes, and n is used
    // up; false, and nothing happens, when n is not the selection.
    bool UseSelected(int n, const std::function<void()>& changes) const;

    // --- lids: two objects for the two states, exactly one shown
    static void OpenLid(engine::Obj closed, engine::Obj open, bool* isClosed = nullptr);
    static void CloseLid(engine::Obj closed, engine::Obj open, bool* isClosed = nullptr);
    // The panel's closing handler: an open lid is closed first, and the panel stays.
    static void ClosePanelClosingLid(engine::Obj panel, engine::Obj closed, engine::Obj open, bool& isClosed);
    // While item n is not used, the closed object opens only with n selected, which uses it.
    void OpenItemGatedLid(int n, engine::Obj closed, engine::Obj open, bool* isClosed = nullptr) const;

    // --- dial lock: wheels kept in Global, one label per wheel
    // The wheels of this script's dial `field`, as many as its declaration has.
    std::vector<int>& Wheels(const std::string& field) const;
    static void ShowWheels(const std::vector<int>& wheels, const std::vector<engine::Obj>& labels);
    // Sound first; without the precondition the notice shows and nothing turns.
    static void StepWheel(std::vector<int>& wheels, const std::vector<engine::Obj>& labels, int wheel,
                          bool precondition, engine::Obj notice);
    // The labels, not the wheels, are compared with the solution digits.
    static bool WheelsShow(const std::vector<engine::Obj>& labels, const std::string& solution);
    // The dial's enter button: a click when the labels are wrong, else the solve step.
    void EnterDial(const std::vector<engine::Obj>& labels, const std::string& solution, bool Global::*flag,
                   const std::function<void()>& changes, int usedItem = -1) const;

    // --- syllable lock: presses append to the input; false when the notice was shown instead
    static bool Press(std::string& input, const std::string& text, bool precondition = true,
                      engine::Obj notice = {}, int sound = -1);
    static bool Contains(const std::string& input, const std::string& solution);
    // A press on a run-of-presses lock; true when it completes the solution: the press is the
    // solution's last entry and the whole solution stands in what was pressed.
    static bool PressSolves(std::string& input, const std::string& text, const std::vector<std::string>& solution,
                            bool precondition = true, engine::Obj notice = {}, int sound = -1);
    // A button of a run-of-presses lock: the press, and the solve step when it completes the solution.
    struct PressLock {
        std::string& input;
        const std::vector<std::string>& solution;
        bool Global::*flag;
        bool precondition = true;
        engine::Obj notice = {};
        int sound = -1;
    };
    bool PressButton(const PressLock& lock, const std::string& text, const std::function<void()>& changes) const;
    // Once the run-of-presses lock `field` is open, its row shows the solution on every visit,
    // as the press that opened it left it; `panel` holds the lock's buttons.
    void RestoreSolvedRow(const std::string& field, engine::Obj panel) const;

    // --- selector: one object per state of a group, exactly one shown
    static void SelectorShow(const std::vector<engine::Obj>& states, size_t index);
    // The shown state `clicked` was tapped: the next state of the cycle shows, its letter is the answer.
    static void SelectorStep(const std::vector<engine::Obj>& states, const std::vector<std::string>& letters,
                             size_t clicked, std::string& answer);
    // A row of selector groups, each with the answer field its shown state writes.
    struct SelectorRow {
        std::vector<std::vector<engine::Obj>> groups;
        std::vector<std::string*> answers;
    };
    // Every group shows its first state, or once solved the solution's.
    static void RowRestore(const SelectorRow& row, const std::vector<std::string>& letters,
                           const std::vector<std::string>& solution, bool solved);
    static void RowStep(const SelectorRow& row, const std::vector<std::string>& letters, size_t group, size_t clicked);
    static bool RowShows(const SelectorRow& row, const std::vector<std::string>& solution);
    // A selector button's argument, "<group> <state>" ("a ka"), or "<group>" where `states`
    // is empty: the group's index in `groups` and the state's in `states` (`first` names the
    // first state where the buttons call it otherwise); false, logged, for anything else.
    static bool SelectorInput(const std::string& which, const std::string& groups, const std::vector<std::string>& states,
                              size_t& group, size_t& state, const std::string& first = "");
    // The row's OK button: the solve step when every group shows the solution, else nothing.
    bool EnterRow(const SelectorRow& row, const std::vector<std::string>& solution, bool Global::*flag,
                  const std::function<void()>& changes) const;

    // --- feedback on top of the lock's own sounds: a wrong entry shakes the lock's panel; a
    // tap that wanted an item says so for a moment, unless the handler answered it otherwise
    static void WrongEntry();
    void MissedItem() const;
    // A tap that does nothing in this state (a solved input, a box with no power): with an
    // item selected it says the item does not go there; without one it stays quiet.
    void Ignored() const;
    // The place's own answer, the words of one of its hidden text objects.
    static void Say(engine::Obj words);

    // --- notices and comments
    static void ShowNotice(engine::Obj notice);  // after the handler's click
    static void ShowComment(engine::Obj comment, bool sound = true);
    static void HideWithClick(engine::Obj o);

    // --- item views: a new item taken out of the view's item, two halves combined (only with
    // `needed` selected); then the view closes itself
    void TakeOut(int result, int consumed);
    void Combine(int needed, int result, int a, int b);
    // An item view's picture did what it does: its cue has been learnt.
    void PictureUsed() const;

    // --- the solve step: success, the lock's own changes, the flag, a save, then the item
    void Solve(bool Global::*flag, const std::function<void()>& changes, int usedItem = -1) const;
    void Solve(bool& flag, const std::function<void()>& changes, int usedItem = -1) const;

private:
    mutable engine::Obj bar_;
};
