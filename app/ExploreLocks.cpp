#include "app/ExploreLocks.h"

#include <cctype>

#include "platform/Button.h"
#include "app/GameProbe.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace app {
using namespace engine;

namespace {

enum class Kind {
    Wheels,   // input {i} steps wheel i through the symbols; one tap per step, then enter
    Keys,     // input {s} writes symbol s; one tap per entry, then enter
    Presses,  // input {s} presses symbol s; the lock tests on the solution's last entry
    Cycles,   // input (by {g} and the shown state {s}) steps group g through the symbols, then enter
};

struct Inputs {
    const char* script;
    const char* field;
    Kind kind;
    const char* input;   // binding with {i} (wheel index), {g} (group), {s} / {S} (symbol, capitalised)
    const char* enter;   // "" where the last press tests
    const char* groups;  // Cycles: one character per group
    const char* more;    // further input bindings ({i} per wheel), not used to enter
    const char* before;  // what the inputs need first: "coin", one held selected ("" for nothing)
    const char* first;   // Cycles: how the first state is named in its bindings ("" = as its symbol)
};

const Inputs kInputs[] = {
    {"Scene2Manager", "solution", Kind::Cycles, "Scene2Manager.Onclick_{g}{s}", "Scene2Manager.OkButton", "abcd", "", ""},
    {"Scene2_cafe2Manager", "solution", Kind::Wheels, "Scene2_cafe2Manager.onLever_inputBtn {i}",
     "Scene2_cafe2Manager.onLever_enter", "", "", ""},
    {"Scene3Manager", "gate_solution", Kind::Wheels, "Scene3Manager.onLever_inputBtn {i}", "Scene3Manager.onLever_enter",
     "", "", ""},
    {"Scene3Manager", "beer_solution", Kind::Presses, "Scene3Manager.Push_{s}", "", "", "", ""},
    {"scene3_streetManager", "solution", Kind::Presses, "scene3_streetManager.Push_{s}", "", "", "", ""},
    {"scene3_bar1Manager", "solution", Kind::Cycles, "scene3_bar1Manager.Onclick_{g}", "scene3_bar1Manager.OkButton",
     "abcd", "", "coin"},
    {"Scene3_bar2Manager", "solution", Kind::Presses, "Scene3_bar2Manager.Onclick_{s}", "", "", "", ""},
    {"Scene4_room1Manager", "keypad_solution", Kind::Keys, "Scene4_room1Manager.numBtn {s}", "Scene4_room1Manager.btnE",
     "", "", ""},
    {"Scene4_room1Manager", "tiles_solution", Kind::Cycles, "Scene4_room1Manager.Onclick_{g}_{s}",
     "Scene4_room1Manager.OkButton", "abcde", "", ""},
    {"Scene4_room2Manager", "compass_solution", Kind::Cycles, "Scene4_room2Manager.Onclick_{g}_{s}",
     "Scene4_room2Manager.OkButton", "nesw", "", "", "dummy"},
    {"Scene4_room2Manager", "greenbox_solution", Kind::Presses, "Scene4_room2Manager.{S}Button", "", "", "", ""},
    {"Scene5_doorManager", "solution", Kind::Wheels, "Scene5_doorManager.onLever_inputBtn {i}",
     "Scene5_doorManager.onLever_enter", "", "", ""},
    {"Scene5_entranceManager", "solution", Kind::Wheels, "Scene5_entranceManager.AlphabetBtnClick {i}",
     "Scene5_entranceManager.AlphabetEnter", "", "Scene5_entranceManager.AlphabetBtnClick_down {i}", ""},
    {"Scene5_room1Manager", "wall_solution", Kind::Presses, "Scene5_room1Manager.Onclick_{s}", "", "", "", ""},
    {"Scene5_room1Manager", "bell_solution", Kind::Presses, "Scene5_room1Manager.Onclick_{s}bell", "", "", "", ""},
    {"Item23Manager", "solution", Kind::Presses, "Item23Manager.Onclick_{s}", "", "", "", ""},
};

std::string Fill(const std::string& pattern, int i, char group, const std::string& shown) {
    std::string out;
    for (size_t k = 0; k < pattern.size(); ++k) {
        if (pattern.compare(k, 3, "{i}") == 0) {
            out += std::to_string(i);
            k += 2;
        } else if (pattern.compare(k, 3, "{g}") == 0) {
            out += group;
            k += 2;
        } else if (pattern.compare(k, 3, "{s}") == 0) {
            out += shown;
            k += 2;
        } else if (pattern.compare(k, 3, "{S}") == 0) {
            std::string cap = shown;
            if (!cap.empty()) cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
            out += cap;
            k += 2;
        } else {
            out += pattern[k];
        }
    }
    return out;
}

std::string Named(const Inputs& in, const std::vector<std::string>& symbols, size_t k) {
    return k == 0 && in.first && in.first[0] ? std::string(in.first) : symbols[k];
}

size_t IndexOf(const std::vector<std::string>& symbols, const std::string& s) {
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == s) return i;
    return symbols.size();
}

// The lines that enter `entries` into a lock that shows its start.
std::vector<std::string> Enter(const Inputs& in, const std::vector<std::string>& symbols,
                               const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t target = IndexOf(symbols, entries[i]);
        if (target == symbols.size()) return {};
        char group = in.groups[0] && i < std::char_traits<char>::length(in.groups) ? in.groups[i] : ' ';
        switch (in.kind) {
            case Kind::Wheels:
                for (size_t k = 0; k < target; ++k) lines.push_back("tap " + Fill(in.input, static_cast<int>(i), ' ', ""));
                break;
            case Kind::Keys:
            case Kind::Presses:
                lines.push_back("tap " + Fill(in.input, static_cast<int>(i), ' ', entries[i]));
                break;
            case Kind::Cycles:
                for (size_t k = 0; k < target; ++k)
                    lines.push_back("tap " + Fill(in.input, static_cast<int>(i), group, Named(in, symbols, k)));
                break;
        }
    }
    if (in.enter[0]) lines.push_back(std::string("tap ") + in.enter);
    return lines;
}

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

bool Bound(const std::string& binding) {
    for (const Obj& o : World::Get().AllObjects()) {
        Button* b = o.GetComponent<Button>();
        if (b && b->onClick.text == binding) return true;
    }
    return false;
}

}  // namespace

void ExploreLocks::Refresh() {
    inputs_.clear();
    macros_.clear();
    GameProbe* probe = GameProbe::Get();
    if (!probe) return;
    for (const auto& lock : probe->Locks()) {
        const Inputs* in = nullptr;
        for (const auto& candidate : kInputs)
            if (lock.script == candidate.script && lock.field == candidate.field) in = &candidate;
        std::string name = lock.script + "." + lock.field;
        if (!in) {
            if (reported_.insert(name).second) problems_.push_back("lock " + name + ": the explorer does not know its buttons");
            continue;
        }
        // Every input the lock has: no single tap on them, the two entries stand for them all.
        std::vector<std::string> all;
        size_t width = lock.solution.size();
        for (size_t i = 0; i < width; ++i) {
            char group = in->kind == Kind::Cycles && i < std::char_traits<char>::length(in->groups) ? in->groups[i] : ' ';
            for (size_t k = 0; k < lock.symbols.size(); ++k)
                all.push_back(Fill(in->input, static_cast<int>(i), group, Named(*in, lock.symbols, k)));
            if (in->more[0]) all.push_back(Fill(in->more, static_cast<int>(i), ' ', ""));
        }
        bool anyBound = false;
        for (const auto& b : all) {
            inputs_.insert(b);
            anyBound = anyBound || Bound(b);
        }
        if (!anyBound) continue;  // its panel is not on this screen
        std::vector<std::string> solve = Enter(*in, lock.symbols, lock.solution);
        if (solve.empty() || !Tappable(solve.front().substr(4))) continue;
        std::vector<std::string> wrong = lock.solution;
        if (!wrong.empty() && lock.symbols.size() > 1) {
            size_t last = IndexOf(lock.symbols, wrong.back());
            wrong.back() = lock.symbols[(last + 1) % lock.symbols.size()];
        }
        std::vector<std::string> before;
        if (std::string(in->before) == "coin") {
            // The biscuit board turns only while a coin is held selected.
            for (int coin : {10, 14})
                if (!probe->SlotObject(coin).empty()) {
                    int selected = -1;
                    probe->Selected(selected);
                    if (selected != coin) before.push_back("select " + std::to_string(coin));
                    break;
                }
        }
        auto with = [&](std::vector<std::string> lines) {
            lines.insert(lines.begin(), before.begin(), before.end());
            return lines;
        };
        macros_.push_back({name, with(solve)});
        macros_.push_back({name, with(Enter(*in, lock.symbols, wrong))});
    }
}

}  // namespace app
