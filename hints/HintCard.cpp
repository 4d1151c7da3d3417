/*
 * Checks the text and conditions a hint card declares, and turns its tiers into text ready to
 * show. Check runs as the registered validator and looks at the card alone; Fill also reads the
 * template that holds the code, so only there can a code that names nothing be found. Both stop at
 * the first problem and describe it in a string.
 */
#include "hints/HintCard.h"

#include "platform/Registry.h"
#include "platform/Resources.h"
#include "state/StateCondition.h"

namespace {
constexpr const char* kCode = "{code}";
}

std::string HintCard::Check() const {
    std::string error;
    // One object serves both parses: only success and the error text matter here, and the parsed
    // conditions are dropped.
    StateCondition condition;
    if (!condition.Parse(done_when, error)) return "done_when: " + error;
    if (!condition.Parse(shown_when, error)) return "shown_when: " + error;
    // An empty rule would be a card that never goes, unmarked; a marked one with a rule is
    // a card whose rule nothing reads.
    if (permanent && !done_when.empty()) return "a permanent card has no done_when";
    if (!permanent && done_when.empty()) return "done_when is empty: a card that is not permanent needs one";
    const std::pair<const char*, const std::string*> texts[] = {
        {"nudge", &nudge}, {"nudge_ja", &nudge_ja}, {"where", &where},
        {"where_ja", &where_ja}, {"answer", &answer}, {"answer_ja", &answer_ja},
    };
    for (const auto& [name, text] : texts) {
        if (text->empty()) return std::string(name) + " is empty";
        // Without a code, Fill would put an empty string in the placeholder's place and leave a
        // gap in the sentence.
        if (code.empty() && text->find(kCode) != std::string::npos) return std::string(name) + " says " + kCode + " but no code is set";
    }
    return "";
}

bool HintCard::Fill(std::string (&text)[3], std::string (&ja)[3], std::string& error) const {
    std::string value;
    if (!code.empty()) {
        size_t dot = code.rfind('.');
        // The split is at the last dot, so "lock:dial.solution" asks for "lock:dial" and
        // "solution". A code with no dot fails before any lookup.
        if (dot == std::string::npos || !engine::Resources::RootText(code.substr(0, dot), code.substr(dot + 1), value)) {
            error = "code \"" + code + "\" names no text field of a template's root";
            return false;
        }
    }
    const std::string* tiers[3][2] = {{&nudge, &nudge_ja}, {&where, &where_ja}, {&answer, &answer_ja}};
    for (int t = 0; t < 3; ++t) {
        std::string* out[2] = {&text[t], &ja[t]};
        for (int lang = 0; lang < 2; ++lang) {
            std::string s = *tiers[t][lang];
            // The search goes on after the inserted value, so a value that itself contained the
            // placeholder would not be expanded again and the loop ends.
            for (size_t at = s.find(kCode); at != std::string::npos; at = s.find(kCode, at + value.size()))
                s.replace(at, std::string(kCode).size(), value);
            *out[lang] = s;
        }
    }
    return true;
}

namespace {
const bool registered = engine::Script<HintCard>()
                            .Field("done_when", &HintCard::done_when)
                            .Field("shown_when", &HintCard::shown_when)
                            .Field("permanent", &HintCard::permanent)
                            .Field("nudge", &HintCard::nudge)
                            .Field("nudge_ja", &HintCard::nudge_ja)
                            .Field("where", &HintCard::where)
                            .Field("where_ja", &HintCard::where_ja)
                            .Field("answer", &HintCard::answer)
                            .Field("answer_ja", &HintCard::answer_ja)
                            .Field("code", &HintCard::code)
                            .Validate([](HintCard& c) { return c.Check(); })
                            .Register();
}
