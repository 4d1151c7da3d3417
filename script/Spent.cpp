#include "script/Spent.h"

#include <set>
#include <typeindex>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "script/LockFeedback.h"

std::string Spent::Check() {
    // An empty condition would hold for good: a close-up no one could open.
    if (when.find_first_not_of(" \t") == std::string::npos) return "when: the condition is empty";
    std::string error;
    parsed_ = condition_.Parse(when, error);
    return parsed_ ? "" : "when: " + error;
}

bool Spent::Passes() {
    if (!parsed_) {
        std::string error = Check();
        // A broken condition keeps the close-up open rather than locking the player out.
        if (!error.empty()) {
            engine::Log::Error(object().Name() + ": Spent " + error);
            return true;
        }
    }
    if (!condition_.Holds()) return true;
    LockFeedback::Exhausted();
    return false;
}

namespace {
// A Spent keeps a close-up shut; beside anything but the button that opens one it does
// nothing at all.
void CheckSpent(std::vector<std::string>& problems, std::vector<std::string>&) {
    for (const std::string& file : engine::Resources::Files()) {
        const auto facts = engine::Resources::Facts(file, file.rfind("screens/", 0) == 0);
        std::set<std::string> opens;
        for (const auto& call : facts.calls)
            if (call.cls && call.cls->name == "Panels" && call.handler && call.handler->name == "Open") opens.insert(call.object);
        for (const auto& use : facts.scripts)
            if (use.cls && use.cls->type == std::type_index(typeid(Spent)) && !opens.count(use.object))
                problems.push_back(file + ": object '" + use.object + "': a Spent without a Panels.Open button");
    }
}

const bool registered =
    (engine::Script<Spent>().Field("when", &Spent::when).Validate([](Spent& s) { return s.Check(); }).Register(),
     engine::Resources::AddCheck(CheckSpent), true);
}  // namespace
