#include "state/StateShow.h"

#include "platform/Log.h"
#include "platform/Registry.h"

std::string StateShow::Check() {
    // The data check's copy holds as many (unresolved) objects as the data lists.
    if (objects.size() != when.size()) return "objects and when differ in length";
    conditions_.assign(when.size(), StateCondition{});
    std::string error;
    for (size_t i = 0; i < when.size(); ++i) {
        // Here an empty condition is a slip, not "always": it would hold for good.
        if (when[i].find_first_not_of(" \t") == std::string::npos) return "condition " + std::to_string(i + 1) + " is empty";
        if (!conditions_[i].Parse(when[i], error)) return error;
    }
    return "";
}

void StateShow::OnCreate() {
    std::string error = Check();
    if (!error.empty()) engine::Log::Error(object().Name() + ": " + error);
}

void StateShow::OnStart() { Apply(); }
void StateShow::OnFrame() { Apply(); }

void StateShow::Apply() {
    for (size_t i = 0; i < objects.size() && i < conditions_.size(); ++i) {
        bool shown = conditions_[i].Holds();
        if (objects[i].ActiveSelf() != shown) objects[i].SetActive(shown);
    }
}

namespace {
const bool registered = engine::Script<StateShow>()
                            .Field("objects", &StateShow::objects)
                            .Field("when", &StateShow::when)
                            .Validate([](StateShow& s) { return s.Check(); })
                            .Register();
}
