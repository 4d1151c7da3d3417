/*
 * Runs a lock from its declared fields: Turn, Press and Enter take the player's input, and a right
 * entry reaches Opened(), which finds the flag and hands it to Solve() with the effects. Wheel
 * positions come from Wheels(), while keypad input stays in keyed_ and a run of presses in
 * pressed_. Open() reads the flag afresh each time, so OnCreate can rebuild an opened lock from
 * it. OnCreate has to come before input, because it keeps the blank texts that ShowEntered() puts
 * back.
 */
#include "script/PlaceLock.h"

#include <sstream>

#include "platform/Registry.h"
#include "platform/Text.h"
#include "state/DataFlag.h"
#include "state/Global.h"
#include "state/Items.h"

namespace {
void SetLabel(engine::Obj label, const std::string& text) {
    if (auto* t = label.GetComponent<engine::Text>()) t->SetText(text);
}

// The two wheeled kinds differ here only in their default symbols: a dial falls back to digits,
// letters must bring a list.
bool Wheeled(const std::string& kind) { return kind == "dial" || kind == "letters"; }
}  // namespace

// A space anywhere in the solution switches to words: "hi pu ma" gives three entries, "123" gives
// "1", "2", "3". Without a space the split goes byte by byte, so a symbol longer than one byte
// needs the spaced form.
std::vector<std::string> PlaceLock::Entries() const {
    std::vector<std::string> out;
    if (solution.find(' ') != std::string::npos) {
        std::stringstream in(solution);
        for (std::string s; in >> s;) out.push_back(s);
    } else {
        for (char c : solution) out.push_back(std::string(1, c));
    }
    return out;
}

std::vector<std::string> PlaceLock::Symbols() const {
    if (kind == "dial" && symbols.empty()) return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return symbols;
}

std::vector<Lock> PlaceLock::Locks() const {
    Lock lock;
    // The same name goes to Wheels() in OnCreate and Turn; change them together.
    lock.field = "solution";
    lock.flagName = flag;
    lock.id = engine::TypeName<PlaceLock>() + "." + flag;
    lock.solution = Entries();
    lock.symbols = Symbols();
    lock.clue = solution_clue;
    if (Wheeled(kind) || kind == "keypad") {
        lock.entry = kind == "keypad" ? Lock::Entry::Keys : Lock::Entry::Wheels;
        // The length follows the display, not the solution.
        lock.length = labels.size();
        lock.input = kind == "keypad" ? "Press {s}" : "Turn {i}";
        lock.enter = "Enter";
    } else if (kind == "presses") {
        lock.entry = Lock::Entry::Presses;
        lock.input = "Press {s}";
    }
    // Exactly one lock, whatever the kind: Opened() takes front() without looking.
    return {lock};
}

// Returns the first problem found, or "" when there is none.
std::string PlaceLock::Check() const {
    if (!Wheeled(kind) && kind != "keypad" && kind != "presses")
        return "kind \"" + kind + "\" is none of dial, letters, keypad, presses";
    if (flag.empty()) return "no flag: name the flag it sets";
    if (!DataFlag::Known(flag))
        return "flag " + flag + " is declared nowhere (state/Flags.h or " + DataFlag::kFile + ".yaml)";
    if (kind != "presses" && labels.empty()) return "no labels: the display shows one a wheel or key position";
    if (Symbols().empty()) return "no symbols: what the inputs enter";
    // Only the upper end is tested, since the default of -1 means that nothing is given.
    if (gives >= Items::Count) return "gives " + std::to_string(gives) + ": there is no such item";
    return "";
}

std::string PlaceLock::BuiltProblem() const {
    // Climbs from the object through its parents; the lock's own object counts as inside.
    auto inside = [this](engine::Obj o) {
        for (engine::Obj up = o; up.Valid(); up = up.Parent())
            if (up == object()) return true;
        return false;
    };
    for (const auto* list : {&shows, &hides})
        for (engine::Obj o : *list)
            if (o.Valid() && !inside(o))
                return std::string(list == &shows ? "shows" : "hides") + " '" + o.Name() +
                       "', which is outside the lock's close-up (a StateShow on its flag shows it elsewhere)";
    return "";
}

bool PlaceLock::Open() const { return G().FlagValue(flag); }

// Shared by OnCreate and Opened(), so a later visit looks the same as the moment of opening.
void PlaceLock::ShowOpen() const {
    for (engine::Obj o : shows) o.Show();
    for (engine::Obj o : hides) o.Hide();
}

void PlaceLock::OnCreate() {
    // A template built only to be read (the checker's) has no game state to restore.
    if (!Global::instance) return;
    // Taken before a label is rewritten below, or the blanks would be lost.
    for (engine::Obj o : labels)
        if (auto* t = o.GetComponent<engine::Text>()) blanks_.push_back(t->text);
    if (Wheeled(kind)) {
        std::vector<int>& wheels = Wheels("solution");
        std::vector<std::string> all = Symbols(), entries = Entries();
        // An open lock shows its solution; otherwise the stored position picks the symbol, wrapped
        // to the list: position 12 on ten digits shows "2".
        for (size_t i = 0; i < labels.size() && i < wheels.size(); ++i)
            SetLabel(labels[i], Open() && i < entries.size() ? entries[i] : all[wheels[i] % all.size()]);
    } else if (kind == "keypad" && Open()) {
        keyed_ = Entries();
        ShowEntered();
    }
    if (Open()) ShowOpen();
}

void PlaceLock::Turn(int wheel) {
    if (Open() || !Wheeled(kind)) return Ignored();
    Click();
    std::vector<int>& wheels = Wheels("solution");
    std::vector<std::string> all = Symbols();
    if (wheel < 0 || wheel >= static_cast<int>(wheels.size()) || all.empty()) return;
    // Wraps after the last symbol: with ten digits, 9 becomes (9 + 1) % 10 = 0. As wheels is a
    // reference, this changes the stored position itself.
    wheels[wheel] = (wheels[wheel] + 1) % static_cast<int>(all.size());
    if (wheel < static_cast<int>(labels.size())) SetLabel(labels[wheel], all[wheels[wheel]]);
}

// With "4" and "7" typed on four labels, the first two show them and the other two their blanks.
void PlaceLock::ShowEntered() {
    for (size_t i = 0; i < labels.size(); ++i)
        SetLabel(labels[i], i < keyed_.size() ? keyed_[i] : i < blanks_.size() ? blanks_[i] : "");
}

void PlaceLock::Press(const std::string& symbol) {
    if (Open() || Wheeled(kind)) return Ignored();
    if (kind == "presses") {
        // Each press is judged at once, with no Enter step; pressed_ carries the run between
        // presses.
        if (PressSolves(pressed_, symbol, Entries())) Opened();
        return;
    }
    Click();
    // A full display takes no more until it is entered.
    if (keyed_.size() < labels.size()) keyed_.push_back(symbol);
    ShowEntered();
}

void PlaceLock::Enter() {
    if (Open()) return Ignored();
    std::vector<std::string> shown;
    if (kind == "keypad") {
        shown = keyed_;
    } else {
        // Wheels are judged by what their labels show, so OnCreate and Turn must keep the labels
        // in step with the positions.
        for (engine::Obj o : labels) {
            auto* t = o.GetComponent<engine::Text>();
            shown.push_back(t ? t->Shown() : "");
        }
    }
    // The number of entries counts too: three typed for a solution of four is wrong.
    if (shown != Entries()) {
        Click();
        WrongEntry();
        keyed_.clear();
        if (kind == "keypad") ShowEntered();
        return;
    }
    Opened();
}

void PlaceLock::Opened() {
    bool* set = Locks().front().FlagIn(G());
    // Checked at load; a lock with no flag to set would open and forget it.
    if (!set) return;
    Solve(*set, [this] {
        ShowOpen();
        // Found() keeps an item the player already has found from being given again.
        if (gives >= 0 && !Found(gives)) GetItem(gives);
    });
}

namespace {
const bool registered = engine::Script<PlaceLock>()
                            .Field("kind", &PlaceLock::kind)
                            .Field("solution", &PlaceLock::solution)
                            .Field("solution_clue", &PlaceLock::solution_clue)
                            .Field("symbols", &PlaceLock::symbols)
                            .Field("flag", &PlaceLock::flag)
                            .Field("labels", &PlaceLock::labels)
                            .Optional()
                            .Field("shows", &PlaceLock::shows)
                            .Optional()
                            .Field("hides", &PlaceLock::hides)
                            .Optional()
                            .Field("gives", &PlaceLock::gives)
                            .Handler("Turn", &PlaceLock::Turn)
                            .Handler("Press", &PlaceLock::Press)
                            .Handler("Enter", &PlaceLock::Enter)
                            .Validate([](PlaceLock& l) { return l.Check(); })
                            .Register();
}  // namespace
