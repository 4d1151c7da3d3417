/*
 * Decides where a travel button leads, by a condition that is parsed once and then kept.
 */
#include "stage/Way.h"

#include "platform/Log.h"
#include "platform/Registry.h"

// Serves the validator and Leads alike; parsed_ records success, so Leads does not parse a good
// condition again.
std::string Way::Check() {
    std::string error;
    parsed_ = condition_.Parse(when, error);
    return parsed_ ? "" : "when: " + error;
}

std::string Way::Leads(const std::string& place) {
    if (!parsed_) {
        std::string error = Check();
        // A broken condition keeps the way shut rather than opening it by mistake.
        if (!error.empty()) {
            engine::Log::Error(object().Name() + ": " + error);
            // The empty name makes MoveMethod::Go stay put, so otherwise is not used either.
            return "";
        }
    }
    return condition_.Holds() ? place : otherwise;
}

namespace {
const bool registered = engine::Script<Way>()
                            .Field("when", &Way::when)
                            .Field("otherwise", &Way::otherwise)
                            .Validate([](Way& w) { return w.Check(); })
                            .Register();
}
