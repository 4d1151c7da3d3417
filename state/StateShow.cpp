#include "state/StateShow.h"

#include "platform/Log.h"
#include "platform/Registry.h"

std::string StateShow::Check() {
    // The data check tries a copy without its object references: only the conditions then.
    if (!objects.empty() && objects.size() != when.size()) return "objects and when differ in length";
    conditions_.assign(when.size(), StateCondition{});
    std::string error;
    for (size_t i = 0; i < when.size(); ++i)
        if (!conditions_[i].Parse(when[i], error)) return error;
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
