/*
 * Shows and hides the listed objects as their conditions change. Check pairs `objects` with `when`
 * by index and parses the conditions, both for the data check and from OnCreate, which also drops
 * entries that would hide the component itself. Apply then runs on start and on each frame. A
 * separate check over the templates looks for the same self-hiding by path, before any place is
 * built.
 */
#include "state/StateShow.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"

std::string StateShow::Check() {
    // The data check's copy holds as many (unresolved) objects as the data lists.
    if (objects.size() != when.size()) return "objects and when differ in length";
    // An entry left unparsed by an early return below never holds, so Apply keeps its object
    // hidden.
    conditions_.assign(when.size(), StateCondition{});
    std::string error;
    for (size_t i = 0; i < when.size(); ++i) {
        // Here an empty condition is a slip, not "always": it would hold for good.
        if (when[i].find_first_not_of(" \t") == std::string::npos) return "condition " + std::to_string(i + 1) + " is empty";
        if (!conditions_[i].Parse(when[i], error)) return error;
    }
    return "";
}

// The added slash keeps the match to whole path parts: "scene2" holds "scene2/up_shop" but not
// "scene20".
bool StateShow::Holds(const std::string& target, const std::string& self) {
    return !target.empty() && (self == target || self.rfind(target + "/", 0) == 0);
}

void StateShow::OnCreate() {
    std::string error = Check();
    if (!error.empty()) engine::Log::Error(object().Name() + ": " + error);
    // Hidden, it would stop following the state and never show itself again, and a place
    // hidden so goes blank for good: such an entry is refused, not obeyed.
    for (size_t i = 0; i < objects.size(); ++i)
        for (engine::Obj o = object(); o.Valid(); o = o.Parent())
            if (o == objects[i]) {
                engine::Log::Error(object().Name() + ": StateShow objects[" + std::to_string(i) + "] '" + o.Name() +
                                   "' holds the StateShow itself: it is never hidden");
                // Emptied in place, not erased, so that later objects keep the index of their
                // condition; Apply skips the invalid entry.
                objects[i] = {};
                break;
            }
}

void StateShow::OnStart() { Apply(); }
void StateShow::OnFrame() { Apply(); }

void StateShow::Apply() {
    for (size_t i = 0; i < objects.size() && i < conditions_.size(); ++i) {
        if (!objects[i].Valid()) continue;
        bool shown = conditions_[i].Holds();
        // Compared first, so SetActive is called only on a change, not on each frame.
        if (objects[i].ActiveSelf() != shown) objects[i].SetActive(shown);
    }
}

namespace {
// Works on the file facts, where objects are still path strings, so Holds compares prefixes
// instead of walking up parents as OnCreate does.
void CheckSelfHiding(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (const std::string& path : engine::Resources::Templates()) {
        const std::string file = path + ".yaml";
        for (const auto& use : engine::Resources::Facts(file, false).scripts) {
            if (!use.cls || use.cls->name != "StateShow") continue;
            for (const auto& [field, targets] : use.refs) {
                if (field != "objects") continue;
                for (size_t i = 0; i < targets.size(); ++i)
                    if (StateShow::Holds(targets[i], use.object))
                        problems.push_back(file + ": object '" + use.object + "': StateShow objects[" + std::to_string(i) +
                                           "] '" + targets[i] + "' holds the StateShow itself: once hidden, nothing " +
                                           "shows it again and its place stays blank");
            }
        }
    }
}

// The comma expression gives the call a value to initialise a constant with, so the check is added
// during static initialisation.
const bool checked = (engine::Resources::AddCheck(CheckSelfHiding), true);

const bool registered = engine::Script<StateShow>()
                            .Field("objects", &StateShow::objects)
                            .Field("when", &StateShow::when)
                            .Validate([](StateShow& s) { return s.Check(); })
                            .Register();
}
