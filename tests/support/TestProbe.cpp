/*
 * Records calls on probes in one log shared by them all, and lets a test hang code on an entry.
 * Hooks and handlers all go through Note, which appends the entry, then runs the action stored
 * under its key. Log and actions last as long as the program, so a test must call Clear to drop
 * what earlier ones left.
 */
#include "tests/support/TestProbe.h"

#include <cstdio>

#include "platform/Registry.h"

namespace engine {

std::vector<std::string>& TestProbe::Events() {
    static std::vector<std::string> events;
    return events;
}

std::map<std::string, std::function<void(TestProbe&)>>& TestProbe::Actions() {
    static std::map<std::string, std::function<void(TestProbe&)>> actions;
    return actions;
}

void TestProbe::Clear() {
    Events().clear();
    Actions().clear();
}

std::string TestProbe::Joined(const std::vector<std::string>& prefixes) {
    std::string out;
    for (const auto& e : Events()) {
        bool keep = prefixes.empty();
        for (const auto& p : prefixes)
            if (e.rfind(p, 0) == 0) keep = true;
        // An entry matching several prefixes is still added once.
        if (keep) out += (out.empty() ? "" : " ") + e;
    }
    return out;
}

// Compares whole entries, detail included: "Take:a" does not count "Take:a 5".
int TestProbe::Count(const std::string& event) {
    int n = 0;
    for (const auto& e : Events())
        if (e == event) ++n;
    return n;
}

void TestProbe::Note(const std::string& what, const std::string& detail) {
    // The key leaves out the detail, so an action under "Take:a" runs for Take(5) and Take(6)
    // alike.
    std::string key = what + ":" + id;
    Events().push_back(detail.empty() ? key : key + " " + detail);
    auto it = Actions().find(key);
    if (it == Actions().end()) return;
    // A copy: the action may replace or clear the actions.
    std::function<void(TestProbe&)> action = it->second;
    action(*this);
}

void TestProbe::Ping() { Note("Ping"); }
void TestProbe::Take(int n) { Note("Take", std::to_string(n)); }
void TestProbe::Scale(float f) {
    char text[32];
    // %g drops trailing zeros: 2.0f is logged as "2", 0.5f as "0.5".
    std::snprintf(text, sizeof text, "%g", f);
    Note("Scale", text);
}
void TestProbe::Say(const std::string& s) { Note("Say", s); }
void TestProbe::Point(Obj o) { Note("Point", o.Valid() ? o.Name() : "-"); }

void TestProbe::Register() {
    Script<TestProbe>("Probe")
        .Field("id", &TestProbe::id)
        .Field("value", &TestProbe::value)
        .Field("target", &TestProbe::target)
        .Field("targets", &TestProbe::targets)
        .Field("sprite", &TestProbe::sprite)
        .Handler("Ping", &TestProbe::Ping)
        .Handler("Take", &TestProbe::Take)
        .Handler("Scale", &TestProbe::Scale)
        .Handler("Say", &TestProbe::Say)
        .Handler("Point", &TestProbe::Point)
        .Register();
}

}  // namespace engine
