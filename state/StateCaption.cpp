/*
 * Swaps the words of a text label as the game state changes. Check validates the three lists and,
 * as it goes, parses `when` into conditions_. OnCreate runs it and keeps the label's own words,
 * which Apply needs to fall back on; Apply then picks a case on start and on each frame.
 */
#include "state/StateCaption.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text.h"

std::string StateCaption::Check() {
    if (text.size() != when.size() || ja.size() != when.size()) return "when, text and ja differ in length";
    for (size_t i = 0; i < text.size(); ++i)
        if (std::string problem = engine::Text::CheckLanguages(text[i], ja[i]); !problem.empty())
            return "alternative " + std::to_string(i + 1) + ": " + problem;
    // Default conditions have no groups and never hold, so when a return below cuts the parsing
    // short, the entries from there on are simply never chosen.
    conditions_.assign(when.size(), StateCondition{});
    std::string error;
    for (size_t i = 0; i < when.size(); ++i) {
        // Here an empty condition is a slip, not "always": it would hold for good.
        if (when[i].find_first_not_of(" \t") == std::string::npos) return "condition " + std::to_string(i + 1) + " is empty";
        if (!conditions_[i].Parse(when[i], error)) return error;
    }
    return "";
}

std::vector<std::pair<std::string, std::string>> StateCaption::TextAlternatives() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < text.size(); ++i) out.emplace_back(text[i], i < ja.size() ? ja[i] : "");
    return out;
}

void StateCaption::OnCreate() {
    std::string error = Check();
    if (!error.empty()) engine::Log::Error(object().Name() + ": " + error);
    if (auto* t = object().GetComponent<engine::Text>()) {
        ownText_ = t->text;
        ownJa_ = t->ja;
    }
}

void StateCaption::OnStart() { Apply(); }
void StateCaption::OnFrame() { Apply(); }

void StateCaption::Apply() {
    auto* t = object().GetComponent<engine::Text>();
    if (!t) return;
    int found = -1;
    for (size_t i = 0; i < conditions_.size() && found < 0; ++i)
        if (conditions_[i].Holds()) found = static_cast<int>(i);
    // The words are written only when the case changes. shownCase_ starts at -2, so the first call
    // gets past this even when no case holds (-1).
    if (found == shownCase_) return;
    shownCase_ = found;
    t->text = found < 0 ? ownText_ : text[found];
    t->ja = found < 0 ? ownJa_ : ja[found];
}

namespace {
const bool registered = engine::Script<StateCaption>()
                            .Field("when", &StateCaption::when)
                            .Field("text", &StateCaption::text)
                            .Field("ja", &StateCaption::ja)
                            .Validate([](StateCaption& s) { return s.Check(); })
                            .Register();
}
