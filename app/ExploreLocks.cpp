/*
 * Rebuilds, from the live objects and the probe's lock declarations, the set of bindings that are
 * lock inputs and the list of entry macros. Refresh empties both first, so they describe the
 * screen at its last call, while the problems and the names already reported carry over. A lock
 * drops out at the first check it fails: misfit, no bound input, a solution that cannot be tapped,
 * a covered first button. Its inputs are recorded before the last three.
 */
#include "app/ExploreLocks.h"

#include "platform/Button.h"
#include "app/GameProbe.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace app {
using namespace engine;

namespace {

// The last active match wins, as buttons.back() does in ExploreWorker::Enumerate; the hit test at
// its centre fails when another control covers it.
bool Tappable(const std::string& binding) {
    Obj top;
    for (const Obj& o : World::Get().AllObjects()) {
        Button* b = o.GetComponent<Button>();
        if (b && b->onClick.text == binding && o.ActiveInHierarchy()) top = o;
    }
    if (!top.Valid()) return false;
    Vec2 c = top.WorldRect().Centre();
    return Input::HitTest(c.x, c.y).control == top;
}

// Every binding of the screen's buttons, shown or not, read in one pass.
std::unordered_set<std::string> BoundOnScreen() {
    std::unordered_set<std::string> out;
    for (const Obj& o : World::Get().AllObjects())
        if (Button* b = o.GetComponent<Button>())
            if (!b->onClick.text.empty()) out.insert(b->onClick.text);
    return out;
}

}  // namespace

void ExploreLocks::Refresh() {
    inputs_.clear();
    macros_.clear();
    GameProbe* probe = GameProbe::Get();
    if (!probe) return;
    std::vector<GameProbe::LockInfo> locks = probe->Locks();
    if (locks.empty()) return;
    const std::unordered_set<std::string> bound = BoundOnScreen();
    auto Bound = [&bound](const std::string& b) { return bound.count(b) != 0; };
    for (const auto& info : locks) {
        const Lock& lock = info.lock;
        std::string name = lock.Name(info.script);
        std::string misfit = lock.Misfit();
        if (!misfit.empty()) {
            if (reported_.insert(name).second) problems_.push_back("lock " + name + ": " + misfit);
            continue;
        }
        // Every input the lock has: no single tap on them, the two entries stand for them all.
        bool anyBound = false;
        for (const auto& b : lock.InputBindings(info.script)) {
            inputs_.insert(b);
            anyBound = anyBound || Bound(b);
        }
        if (!anyBound) continue;  // its panel is not on this screen
        std::vector<std::string> solve = lock.EntryTaps(info.script, lock.solution);
        bool makeable = true;
        for (const auto& tap : solve) makeable = makeable && Bound(tap);
        if (!makeable) {
            if (reported_.insert(name).second)
                problems_.push_back("lock " + name + ": the solution " + lock.field + " needs taps no button of the screen takes");
            continue;
        }
        // Only the first tap must be uncovered now; the later ones need just a bound button.
        if (!Tappable(solve.front())) continue;
        std::vector<std::string> wrong = lock.solution;
        if (!wrong.empty() && lock.symbols.size() > 1) {
            // With symbols 1, 2, 3 and a last entry of 3, the index is 2 and (2 + 1) % 3 wraps to
            // symbol 1.
            size_t last = 0;
            while (last < lock.symbols.size() && lock.symbols[last] != wrong.back()) ++last;
            wrong.back() = lock.symbols[(last + 1) % lock.symbols.size()];
        }
        std::vector<std::string> before;
        // Inputs that turn only while an item is held selected: the first of them in the bar.
        for (int item : lock.holding)
            if (!probe->SlotObject(item).empty()) {
                int selected = -1;
                probe->Selected(selected);
                if (selected != item) before.push_back("select " + std::to_string(item));
                break;
            }
        auto lines = [&](const std::vector<std::string>& taps) {
            std::vector<std::string> out = before;
            for (const auto& t : taps) out.push_back("tap " + t);
            return out;
        };
        // For a lock already open the solution is marked as not opening, so Visit neither checks
        // that it stayed closed nor credits an edge with it.
        macros_.push_back({name, lines(solve), !info.open});
        macros_.push_back({name, lines(lock.EntryTaps(info.script, wrong)), false});
    }
}

}  // namespace app
