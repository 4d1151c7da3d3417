/*
 * Carries out the moves that places and item views share: showing and hiding objects, taking and
 * spending items, and running locks. Item actions pass through Bar(), saved state through G(), and
 * answers to taps through LockFeedback. A lock handler goes from an input step (StepWheel,
 * PressSolves, RowStep) to a comparison with the solution, and from there to Solve or, for a dial
 * or selector row, to WrongEntry. On a later visit the restore methods rebuild the display from
 * item statuses and lock flags. Apart from the taps, a hook registered at start-up checks the
 * locks of built templates and logs those that cannot be solved.
 */
#include "script/LocationScript.h"

#include <algorithm>
#include <set>

#include "script/ItemBar.h"
#include "script/LockFeedback.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "script/ViewActions.h"
#include "script/ViewCue.h"
#include "platform/Text.h"
#include "audio/AudioManager.h"
#include "state/Global.h"

// Global::instance must be set before a script calls this, as the pointer is dereferenced
// directly.
Global& LocationScript::G() { return *Global::instance; }

// The object is cached, not the component, and the component is asked for again on each call. When
// the cached object no longer yields one, the world is searched anew; a failed search stores an
// empty Obj, so the next call searches again. bar_ is mutable to allow this in a const method.
ItemBar* LocationScript::Bar() const {
    ItemBar* bar = bar_.GetComponent<ItemBar>();
    if (!bar) {
        bar = ItemBar::Find();
        bar_ = bar ? bar->object() : engine::Obj{};
    }
    return bar;
}

void LocationScript::GetItem(int n) const {
    if (ItemBar* bar = Bar()) bar->OnGet(n);
}

void LocationScript::SpendItem(int n) const {
    if (ItemBar* bar = Bar()) bar->OnUse(n);
}

// Besides playing the sound this tells LockFeedback that the tap has been answered, so a handler
// that clicks needs no separate call.
void LocationScript::Click() {
    AudioManager::instance->PlaySE(Sfx::Click);
    LockFeedback::Answered();
}
void LocationScript::Success() {
    AudioManager::instance->PlaySE(Sfx::Success);
    LockFeedback::Answered();
}

// A used item still counts as found, because only an empty status means it was never taken.
bool LocationScript::Found(int n) { return !G().status[n].empty(); }
bool LocationScript::Used(int n) { return G().status[n] == "used"; }
// An empty list gives true.
bool LocationScript::AllUsed(std::initializer_list<int> items) {
    for (int n : items)
        if (!Used(n)) return false;
    return true;
}
// Without a bar this is false, so item-gated handlers take their MissedItem path.
bool LocationScript::Selected(int n) const {
    ItemBar* bar = Bar();
    return bar && bar->Selection() == n;
}

void LocationScript::ShowIf(engine::Obj o, bool shown) { o.SetActive(shown); }
void LocationScript::DestroyIfElseShow(engine::Obj o, bool destroy) {
    if (destroy) o.Destroy();
    else o.Show();
}
void LocationScript::DestroyIf(engine::Obj o, bool destroy) {
    if (destroy) o.Destroy();
}

void LocationScript::ClosePanel(engine::Obj panel) { panel.Hide(); }

void LocationScript::Pickup(int n, engine::Obj pickup) const {
    GetItem(n);
    pickup.Destroy();
}

// Found is tested first, so a pickup already taken is destroyed even when `revealed` is true.
void LocationScript::RestoreRevealedPickup(int n, engine::Obj pickup, bool revealed) {
    if (Found(n)) pickup.Destroy();
    else ShowIf(pickup, revealed);
}

// The changes run before SpendItem, so they must not count on Used(n) being true yet. On a miss
// there is no click; MissedItem gives the only answer.
bool LocationScript::UseSelected(int n, const std::function<void()>& changes) const {
    if (!Selected(n)) {
        MissedItem();
        return false;
    }
    Click();
    changes();
    SpendItem(n);
    return true;
}

// isClosed may be null when the script keeps no record of the lid. Otherwise it has to change
// together with the two objects, since ClosePanelClosingLid decides by it and not by what is
// visible.
void LocationScript::OpenLid(engine::Obj closed, engine::Obj open, bool* isClosed) {
    Click();
    closed.Hide();
    open.Show();
    if (isClosed) *isClosed = false;
}

void LocationScript::CloseLid(engine::Obj closed, engine::Obj open, bool* isClosed) {
    Click();
    closed.Show();
    open.Hide();
    if (isClosed) *isClosed = true;
}

// With the lid open, leaving takes two taps: the first shuts the lid and sets isClosed, the second
// finds it true and hides the panel.
void LocationScript::ClosePanelClosingLid(engine::Obj panel, engine::Obj closed, engine::Obj open, bool& isClosed) {
    if (!isClosed) {
        CloseLid(closed, open, &isClosed);
        return;
    }
    panel.Hide();
}

// Once n is used the lid opens without a selection, so closing and reopening it costs nothing
// more. Used has to be tested before Selected, or a spent item would be asked for again.
void LocationScript::OpenItemGatedLid(int n, engine::Obj closed, engine::Obj open, bool* isClosed) const {
    if (Used(n)) {
        OpenLid(closed, open, isClosed);
        return;
    }
    if (!Selected(n)) {
        MissedItem();
        return;
    }
    OpenLid(closed, open, isClosed);
    SpendItem(n);
}

namespace {
// The button under `root` bound exactly to `binding` ("Class.Handler arg").
engine::Obj FindBound(engine::Obj root, const std::string& binding) {
    if (auto* b = root.GetComponent<engine::Button>(); b && b->onClick.text == binding) return root;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (engine::Obj found = FindBound(root.Child(i), binding)) return found;
    return {};
}
}  // namespace

// Turns each solution entry into its button by way of the binding text, then hands the whole row
// to LockFeedback. Nothing is shown while the lock is unsolved, undeclared or has no flag pointer.
void LocationScript::RestoreSolvedRow(const std::string& field, engine::Obj panel) const {
    Lock lock;
    if (!Declared(field, lock) || !lock.flag || !(G().*lock.flag)) return;
    std::string cls = Class() ? Class()->name : "?";
    std::vector<engine::Obj> presses;
    for (const std::string& entry : lock.solution) {
        // An entry missing from the symbols gives k equal to their count, for which InputBinding
        // fills in an empty symbol.
        size_t k = static_cast<size_t>(std::find(lock.symbols.begin(), lock.symbols.end(), entry) - lock.symbols.begin());
        engine::Obj button = FindBound(panel, lock.InputBinding(cls, 0, k));
        if (!button.Valid()) {
            // One missing button drops the whole row, so a partial solution is never displayed.
            engine::Log::Error("lock " + lock.Name(cls) + ": no button enters \"" + entry + "\"");
            return;
        }
        presses.push_back(button);
    }
    LockFeedback::ShowEntries(presses);
}

static void SetLabel(engine::Obj label, int value) {
    if (auto* t = label.GetComponent<engine::Text>()) t->SetText(std::to_string(value));
}

namespace {
// Each lock's fault goes to the error log once a run, however often its place is built.
void ReportOnce(const std::string& lock, const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(lock).second) engine::Log::Error(line);
}

// A solution no input can make leaves its lock shut for good, whatever kind it is: said as
// soon as its template is built, naming the file and the object, not when a player gives up.
// A file's locks are what its data says, so each file is read once a run, not at every visit.
void ReportMisfits(const std::string& file, engine::Obj root) {
    static std::set<std::string> checked;
    if (!checked.insert(file).second) return;
    engine::Walk(root, [&](engine::Obj o) {
        for (const auto& c : o.Get()->components) {
            // Other kinds of component give null here, and a script without a Class has no name to
            // report under.
            const auto* script = dynamic_cast<const LocationScript*>(c.get());
            if (!script || !script->Class()) continue;
            for (const Lock& lock : script->Locks()) {
                std::string misfit = lock.Misfit();
                if (misfit.empty()) continue;
                std::string name = lock.Name(script->Class()->name);
                ReportOnce(name, file + ": object '" + o.Name() + "': lock " + name + ": " + misfit);
            }
        }
    });
}

// Initialising this constant is what registers the hook; the comma operator then yields true
// whatever AddBuiltHook returns. Removing it as an unread variable would end the check at build
// time.
const bool watching = (engine::Resources::AddBuiltHook(&ReportMisfits), true);
}  // namespace

// A lock with a misfit is logged but still returned with true, so false means only that no lock
// has this field name. Misfit and Name are read before the move, which empties the local lock.
bool LocationScript::Declared(const std::string& field, Lock& out) const {
    std::string cls = Class() ? Class()->name : "?";
    for (Lock& lock : Locks()) {
        if (lock.field != field) continue;
        std::string misfit = lock.Misfit();
        if (!misfit.empty()) ReportOnce(lock.Name(cls), "lock " + lock.Name(cls) + ": " + misfit);
        out = std::move(lock);
        return true;
    }
    ReportOnce(cls + "." + field, "lock " + cls + "." + field + ": its script declares no such lock");
    return false;
}

// The result refers to storage reached through Global, so steps made through it outlast this
// script. An undeclared field asks for zero wheels, and StepWheel then ignores taps on it.
std::vector<int>& LocationScript::Wheels(const std::string& field) const {
    Lock lock;
    std::string cls = Class() ? Class()->name : "?";
    if (!Declared(field, lock)) return G().Wheels(cls + "." + field, 0);
    return G().Wheels(lock.Name(cls), lock.length);
}

// Stops at the shorter of the two lists.
void LocationScript::ShowWheels(const std::vector<int>& wheels, const std::vector<engine::Obj>& labels) {
    for (size_t i = 0; i < labels.size() && i < wheels.size(); ++i) SetLabel(labels[i], wheels[i]);
}

// The tap is heard even when nothing turns. After the precondition, a wheel index outside the list
// is ignored; a wheel without a label still turns, unseen.
void LocationScript::StepWheel(std::vector<int>& wheels, const std::vector<engine::Obj>& labels, int wheel,
                               bool precondition, engine::Obj notice) {
    Click();
    if (!precondition) {
        ShowNotice(notice);
        return;
    }
    if (wheel < 0 || wheel >= static_cast<int>(wheels.size())) return;
    // Digits run from 0 to 9 and wrap: 8 becomes 9, and 9 becomes 0.
    wheels[wheel] = wheels[wheel] + 1 > 9 ? 0 : wheels[wheel] + 1;
    if (wheel < static_cast<int>(labels.size())) SetLabel(labels[wheel], wheels[wheel]);
}

// Each label must show exactly one character of the solution: "407" needs three labels reading
// "4", "0" and "7". A differing count or a label without a Text component counts as wrong.
bool LocationScript::WheelsShow(const std::vector<engine::Obj>& labels, const std::string& solution) {
    if (labels.size() != solution.size()) return false;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* t = labels[i].GetComponent<engine::Text>();
        if (!t || t->Shown() != std::string(1, solution[i])) return false;
    }
    return true;
}

// Click belongs to the wrong branch only, because Solve plays the success sound itself.
void LocationScript::EnterDial(const std::vector<engine::Obj>& labels, const std::string& solution, bool Global::*flag,
                               const std::function<void()>& changes, int usedItem) const {
    if (!WheelsShow(labels, solution)) {
        Click();
        WrongEntry();
        return;
    }
    Solve(flag, changes, usedItem);
}

// A negative `sound` means the ordinary click. The sound is played directly and not through
// Click(), so an accepted press is not marked as answered here; PressSolves reports it with
// Entered instead.
bool LocationScript::Press(std::string& input, const std::string& text, bool precondition, engine::Obj notice, int sound) {
    AudioManager::instance->PlaySE(sound < 0 ? Sfx::Click : sound);
    if (!precondition) {
        ShowNotice(notice);
        return false;
    }
    input += text;
    return true;
}

bool LocationScript::Contains(const std::string& input, const std::string& solution) {
    return input.find(solution) != std::string::npos;
}

// Earlier wrong presses do no harm, since the solution may stand anywhere in the input. With the
// solution "ka", "to", the presses "mi", "ka", "to" give "mikato", which contains "kato".
bool LocationScript::PressSolves(std::string& input, const std::string& text, const std::vector<std::string>& solution,
                                 bool precondition, engine::Obj notice, int sound) {
    if (!Press(input, text, precondition, notice, sound)) return false;
    bool solves = false;
    // Requiring the last entry keeps an unrelated press from solving the lock again while the old
    // solution still stands in the input. An empty solution never solves, and has no back() to
    // read.
    if (!solution.empty() && text == solution.back()) {
        std::string whole;
        for (const auto& s : solution) whole += s;
        solves = Contains(input, whole);
    }
    // Reported for accepted presses that do not solve as well, with the solution's length; a
    // refused press has returned above.
    LockFeedback::Entered(engine::Button::Clicking(), solution.size(), solves);
    return solves;
}

// PressLock holds references, so the press is appended to the caller's own input string, which
// must live until this returns.
bool LocationScript::PressButton(const PressLock& lock, const std::string& text,
                                 const std::function<void()>& changes) const {
    if (!PressSolves(lock.input, text, lock.solution, lock.precondition, lock.notice, lock.sound)) return false;
    Solve(lock.flag, changes);
    return true;
}

// An index beyond the list hides all the states.
void LocationScript::SelectorShow(const std::vector<engine::Obj>& states, size_t index) {
    for (size_t i = 0; i < states.size(); ++i) states[i].SetActive(i == index);
}

// `clicked` is the state that was tapped, not the one to show. With three states, tapping 2 gives
// (2 + 1) % 3 = 0. `states` must not be empty, and `letters` needs an entry for each state.
void LocationScript::SelectorStep(const std::vector<engine::Obj>& states, const std::vector<std::string>& letters,
                                  size_t clicked, std::string& answer) {
    Click();
    size_t next = (clicked + 1) % states.size();
    SelectorShow(states, next);
    answer = letters[next];
}

// The answers are written along with the display, so RowShows agrees with what is on screen after
// a return. An unsolved group, or one whose solution entry is not among the letters, falls back to
// state 0.
void LocationScript::RowRestore(const SelectorRow& row, const std::vector<std::string>& letters,
                                const std::vector<std::string>& solution, bool solved) {
    for (size_t g = 0; g < row.groups.size(); ++g) {
        size_t shown = 0;
        if (solved && g < solution.size())
            for (size_t i = 0; i < letters.size(); ++i)
                if (letters[i] == solution[g]) shown = i;
        SelectorShow(row.groups[g], shown);
        if (g < row.answers.size() && !letters.empty()) *row.answers[g] = letters[shown];
    }
}

// Splits the argument at its first space. With groups "abc" and states "ka", "to", the argument "b
// to" gives group 1 and state 1. On false, `group` may hold npos, so callers must check the result
// before using either index.
bool LocationScript::SelectorInput(const std::string& which, const std::string& groups,
                                   const std::vector<std::string>& states, size_t& group, size_t& state,
                                   const std::string& first) {
    size_t space = which.find(' ');
    std::string g = which.substr(0, space), s = space == std::string::npos ? "" : which.substr(space + 1);
    group = g.size() == 1 ? groups.find(g[0]) : std::string::npos;
    // With no states, a bare group letter is enough and `state` is left untouched.
    bool found = group != std::string::npos && states.empty() && s.empty();
    // When `first` is given it replaces the name of state 0, so states[0] itself is no longer
    // accepted.
    for (size_t k = 0; group != std::string::npos && !found && k < states.size(); ++k)
        if (s == (k == 0 && !first.empty() ? first : states[k])) {
            state = k;
            found = true;
        }
    if (!found) engine::Log::Error("no selector input \"" + which + "\" (groups " + groups + ")");
    return found;
}

// A group without objects or without an answer field is ignored, with no click.
void LocationScript::RowStep(const SelectorRow& row, const std::vector<std::string>& letters, size_t group,
                             size_t clicked) {
    if (group < row.groups.size() && group < row.answers.size())
        SelectorStep(row.groups[group], letters, clicked, *row.answers[group]);
}

// The counts must match exactly, so a row with a missing answer never passes.
bool LocationScript::RowShows(const SelectorRow& row, const std::vector<std::string>& solution) {
    if (row.answers.size() != solution.size()) return false;
    for (size_t g = 0; g < solution.size(); ++g)
        if (*row.answers[g] != solution[g]) return false;
    return true;
}

// A wrong row gives WrongEntry without a click, unlike EnterDial.
bool LocationScript::EnterRow(const SelectorRow& row, const std::vector<std::string>& solution, bool Global::*flag,
                              const std::function<void()>& changes) const {
    if (!RowShows(row, solution)) {
        WrongEntry();
        return false;
    }
    Solve(flag, changes);
    return true;
}

void LocationScript::ShowNotice(engine::Obj notice) {
    notice.Show();
    LockFeedback::Answered();
}

void LocationScript::WrongEntry() { LockFeedback::Wrong(engine::Button::Clicking()); }

// Tells LockFeedback whether some item was selected, so that a wrong item and no item can be
// answered differently. No bar counts as no item.
void LocationScript::MissedItem() const {
    ItemBar* bar = Bar();
    LockFeedback::Missed(bar && bar->Selection() >= 0);
}

void LocationScript::Ignored() const {
    ItemBar* bar = Bar();
    if (bar && bar->Selection() >= 0) LockFeedback::Missed(true);
}

void LocationScript::Say(engine::Obj words) { LockFeedback::Say(words); }

// Answered is called even without the sound, so a silent comment still counts as the tap's answer.
void LocationScript::ShowComment(engine::Obj comment, bool sound) {
    if (sound) Click();
    comment.Show();
    LockFeedback::Answered();
}

void LocationScript::HideWithClick(engine::Obj o) {
    Click();
    o.Hide();
}

// The cue is marked first, because the view closes itself in the step that follows.
void LocationScript::TakeOut(int result, int consumed) {
    PictureUsed();
    if (ItemBar* bar = Bar()) ViewActions::TakeOut(*bar, *this, result, consumed);
}

// A wrong selection returns before PictureUsed, so a failed try does not mark the cue as learnt.
void LocationScript::Combine(int needed, int result, int a, int b) {
    if (!Selected(needed)) {
        MissedItem();
        return;
    }
    PictureUsed();
    if (ItemBar* bar = Bar()) ViewActions::Combine(*bar, *this, needed, result, a, b);
}

void LocationScript::PictureUsed() const { ViewCue::Done(object()); }

void LocationScript::Solve(bool Global::*flag, const std::function<void()>& changes, int usedItem) const {
    Solve(G().*flag, changes, usedItem);
}

// The order matters: `changes` still sees the flag unset, and the flag must be set before OnSave
// or the save would miss the solved lock. A negative usedItem spends nothing; 0 is a real item
// number.
void LocationScript::Solve(bool& flag, const std::function<void()>& changes, int usedItem) const {
    Success();
    changes();
    flag = true;
    G().OnSave();
    if (usedItem >= 0) SpendItem(usedItem);
}
