/*
 * Turns a condition text into groups of terms and evaluates them against the current game state.
 * Parse fills groups_, checking flag names and item numbers while it reads; Holds then needs one
 * group whose terms all pass, as AllHold decides. A failed Parse leaves no groups, so the
 * condition never holds, whereas an empty text leaves one empty group, which passes as long as a
 * Global exists.
 */
#include "state/StateCondition.h"

#include <sstream>

#include "state/DataFlag.h"
#include "state/Global.h"
#include "state/Items.h"

namespace {
// Reads "3,12" as 3 and 1 * 10 + 2 = 12. At most two digits are taken per number, so n cannot
// overflow before the range check; an empty list is refused.
bool ParseItems(const std::string& list, std::vector<int>& out) {
    out.clear();
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part.empty() || part.size() > 2) return false;
        int n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        if (n >= Items::Count) return false;
        out.push_back(n);
    }
    return !out.empty();
}
}  // namespace

bool StateCondition::Parse(const std::string& text, std::string& error) {
    groups_.assign(1, {});
    std::stringstream in(text);
    std::string word;
    bool emptySide = false;
    // Words are split at whitespace only, so '|' must stand alone and an item list cannot contain
    // spaces.
    while (in >> word) {
        if (word == "|") {
            if (groups_.back().empty()) emptySide = true;
            groups_.emplace_back();
            continue;
        }
        Term t;
        std::string w = word;
        if (!w.empty() && w[0] == '!') {
            t.negated = true;
            w = w.substr(1);
        }
        size_t colon = w.find(':');
        std::string kind = colon == std::string::npos ? w : w.substr(0, colon);
        std::string arg = colon == std::string::npos ? "" : w.substr(colon + 1);
        bool ok = false;
        if (kind == "flag") {
            t.kind = Term::Flag;
            // The code's flags win; the data's flags are looked up only when no code flag has the
            // name.
            for (const auto& f : Global::Flags())
                if (arg == f.name) t.flag = f.field;
            if (!t.flag && DataFlag::Known(arg)) t.dataFlag = arg;
            ok = t.flag != nullptr || !t.dataFlag.empty();
            if (!ok) {
                error = "bad state condition term '" + word + "' in \"" + text + "\": no flag " + arg +
                        " is declared (state/Flags.h or " + DataFlag::kFile + ".yaml)";
                groups_.clear();
                return false;
            }
        } else {
            // An unknown kind lands on AnyUsed here, but the next line leaves ok false for it, so
            // the term is refused.
            t.kind = kind == "held" ? Term::Held : kind == "found" ? Term::Found : kind == "used" ? Term::Used : Term::AnyUsed;
            ok = (kind == "held" || kind == "found" || kind == "used" || kind == "anyused") && ParseItems(arg, t.items);
        }
        if (!ok) {
            error = "bad state condition term '" + word + "' in \"" + text + "\"";
            groups_.clear();
            return false;
        }
        groups_.back().push_back(t);
    }
    // The loop notices an empty group only when a '|' follows it; the last group, as in "held:0
    // |", has to be checked here.
    if (emptySide || (groups_.size() > 1 && groups_.back().empty())) {
        error = "a '|' without a condition on each side in \"" + text + "\"";
        groups_.clear();
        return false;
    }
    return true;
}

bool StateCondition::Holds() const {
    for (const auto& terms : groups_)
        if (AllHold(terms)) return true;
    return false;
}

bool StateCondition::AllHold(const std::vector<Term>& terms) {
    const Global* g = Global::instance;
    if (!g) return false;
    auto status = [g](int n) -> const std::string& {
        // Static because the lambda returns a reference, which must outlive the call. A number
        // past the end of the status list reads as an item never obtained.
        static const std::string none;
        return n < static_cast<int>(g->status.size()) ? g->status[n] : none;
    };
    for (const Term& t : terms) {
        bool v = false;
        switch (t.kind) {
            case Term::Flag: v = t.flag ? g->*t.flag : g->FlagValue(t.dataFlag); break;
            case Term::Held:
                v = true;
                for (int n : t.items) v = v && status(n) == "got";
                break;
            case Term::Found:
                v = true;
                for (int n : t.items) v = v && !status(n).empty();
                break;
            case Term::Used:
                v = true;
                for (int n : t.items) v = v && status(n) == "used";
                break;
            case Term::AnyUsed:
                for (int n : t.items) v = v || status(n) == "used";
                break;
        }
        // Negation covers the whole term: with item 1 "got" and item 2 "used", held:1,2 is false,
        // so "!held:1,2" passes.
        if (v == t.negated) return false;
    }
    return true;
}
