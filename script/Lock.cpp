/*
 * Builds lock descriptions and derives from them whether a lock can be solved, which button
 * bindings it has and which taps enter a given answer. The order of `symbols` ties this together:
 * a symbol's index is its state number, and for wheels and cycles also the number of taps from the
 * first state. The factories fill in solution, symbols, flag and kind, but not the `input`
 * pattern, from which InputBinding makes the text that buttons are matched by.
 */
#include "script/Lock.h"

#include <algorithm>
#include <cctype>

#include "state/Global.h"

namespace {
// Gives "" for a flag that is not in the Global::Flags() table.
std::string NameOf(bool Global::*flag) {
    for (const auto& f : Global::Flags())
        if (f.field == flag) return f.name;
    return "";
}

// Splits by char, so the text must consist of single-byte characters.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) out.push_back(std::string(1, c));
    return out;
}

// The list's size stands for "not found"; callers compare against it.
size_t IndexOf(const std::vector<std::string>& symbols, const std::string& s) {
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == s) return i;
    return symbols.size();
}
}  // namespace

// Returns the first problem found, or "" when the lock fits. Run-of-presses locks need no enter
// button, as the last press completes them. A length of 0 skips the count check; with length 3, a
// solution of four entries is reported.
std::string Lock::Misfit() const {
    if (solution.empty()) return "no solution";
    if (input.empty()) return "the lock declares no inputs";
    if (entry != Entry::Presses && enter.empty()) return "the lock declares no enter button";
    if (length > 0 && solution.size() != length)
        return "solution has " + std::to_string(solution.size()) + " entries, the lock shows " + std::to_string(length);
    if (entry == Entry::Cycles && groups.size() < solution.size())
        return "solution has " + std::to_string(solution.size()) + " entries, the lock names " +
               std::to_string(groups.size()) + " groups";
    for (const auto& s : solution) {
        if (IndexOf(symbols, s) < symbols.size()) continue;
        std::string list;
        for (const auto& symbol : symbols) list += (list.empty() ? "" : " ") + symbol;
        return "solution entry \"" + s + "\" is not one of the lock's inputs (" + list + ")";
    }
    return "";
}

// The member pointer wins; the name is looked up only when there is none.
bool* Lock::FlagIn(Global& g) const { return flag ? &(g.*flag) : g.FlagByName(flagName); }

// Fills the pattern for position `index` and symbol `k`. With class "Room", input "Tap {g} {s}",
// groups "ab" and symbols "ka", "to", index 1 and k 1 give "Room.Tap b to". An index or k out of
// range puts in nothing.
std::string Lock::InputBinding(const std::string& cls, size_t index, size_t k) const {
    std::string shown = k == 0 && !first.empty() ? first : k < symbols.size() ? symbols[k] : "";
    std::string out = cls + ".";
    for (size_t at = 0; at < input.size(); ++at) {
        std::string token = input.substr(at, 3);
        if (token == "{i}") {
            out += std::to_string(index);
        } else if (token == "{g}") {
            out += index < groups.size() ? std::string(1, groups[index]) : "";
        } else if (token == "{s}") {
            out += shown;
        } else if (token == "{S}") {
            std::string cap = shown;
            // The cast is needed because toupper is undefined for negative char values.
            if (!cap.empty()) cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
            out += cap;
        } else {
            out += input[at];
            continue;
        }
        // Together with the loop's own step this passes the three characters of the token.
        at += 2;
    }
    return out;
}

std::vector<std::string> Lock::InputBindings(const std::string& cls) const {
    std::vector<std::string> all;
    size_t inputs = length > 0 ? length : solution.size();
    for (size_t i = 0; i < inputs; ++i) {
        for (size_t k = 0; k < symbols.size(); ++k) {
            std::string b = InputBinding(cls, i, k);
            // Patterns that leave out the position or the symbol repeat themselves: "Turn {i}"
            // with 3 positions and 10 symbols yields 3 bindings, not 30.
            if (std::find(all.begin(), all.end(), b) == all.end()) all.push_back(b);
        }
        if (!more.empty()) {
            // A copy with its pattern swapped lets InputBinding expand `more` by the same rules.
            Lock other = *this;
            other.input = more;
            all.push_back(other.InputBinding(cls, i, 0));
        }
    }
    return all;
}

// Assumes that wheels and cycles start at their first symbol, so an entry equal to that symbol
// needs no tap. One unknown entry makes the whole result empty.
std::vector<std::string> Lock::EntryTaps(const std::string& cls, const std::vector<std::string>& entries) const {
    std::vector<std::string> taps;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t target = IndexOf(symbols, entries[i]);
        if (target == symbols.size()) return {};
        switch (entry) {
            case Entry::Wheels:
                // A wheel has one button, tapped once per step: "3" on a digit dial takes three
                // equal taps.
                for (size_t k = 0; k < target; ++k) taps.push_back(InputBinding(cls, i, 0));
                break;
            case Entry::Keys:
            case Entry::Presses:
                taps.push_back(InputBinding(cls, i, target));
                break;
            case Entry::Cycles:
                // Each tap lands on the state then showing, so reaching state 2 taps state 0 and
                // then state 1, matching SelectorStep.
                for (size_t k = 0; k < target; ++k) taps.push_back(InputBinding(cls, i, k));
                break;
        }
    }
    if (!enter.empty()) taps.push_back(cls + "." + enter);
    return taps;
}

// With the digits in order, a digit's index equals its value.
Lock Lock::Dial(std::string field, bool Global::*flag, const std::string& solution, size_t wheels) {
    return Letters(std::move(field), flag, solution, "0123456789", wheels);
}

// Leaves `entry` at its default; Keypad builds on this and changes only that.
Lock Lock::Letters(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                   size_t length) {
    Lock lock;
    lock.field = std::move(field);
    lock.flag = flag;
    lock.flagName = NameOf(flag);
    lock.solution = Characters(solution);
    lock.symbols = Characters(alphabet);
    lock.length = length;
    return lock;
}

Lock Lock::Keypad(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                  size_t length) {
    Lock lock = Letters(std::move(field), flag, solution, alphabet, length);
    lock.entry = Entry::Keys;
    return lock;
}

Lock Lock::Presses(std::string field, bool Global::*flag, std::vector<std::string> solution,
                   std::vector<std::string> buttons) {
    Lock lock;
    lock.field = std::move(field);
    lock.flag = flag;
    lock.flagName = NameOf(flag);
    lock.solution = std::move(solution);
    lock.symbols = std::move(buttons);
    lock.entry = Entry::Presses;
    return lock;
}

// The parameter `groups` is a count and goes into `length`. The member `groups`, which supplies
// the {g} letters and which Misfit checks for cycles, is left to the caller.
Lock Lock::Selectors(std::string field, bool Global::*flag, std::vector<std::string> solution,
                     std::vector<std::string> states, size_t groups) {
    Lock lock;
    lock.field = std::move(field);
    lock.flag = flag;
    lock.flagName = NameOf(flag);
    lock.solution = std::move(solution);
    lock.symbols = std::move(states);
    lock.length = groups;
    lock.entry = Entry::Cycles;
    return lock;
}
