#pragma once
#include <string>
#include <vector>

// A condition on the game state as the data writes it: terms separated by spaces, all of
// which must hold, "!" before a term negating it; " | " between such groups: any one.
//   held:N,M      every one of them in the bar    found:N,M   every one got or used
//   used:N,M      every one of them used          anyused:N,M at least one used
//   flag:NAME     the progress flag is set (the code's or one the data declares)
// An empty condition always holds.
class Global;

class StateCondition {
public:
    // False, with a message naming the bad term, when the text is not a condition.
    bool Parse(const std::string& text, std::string& error);
    bool Holds() const;

private:
    struct Term {
        enum Kind { Held, Found, Used, AnyUsed, Flag } kind = Held;
        bool negated = false;
        std::vector<int> items;
        bool Global::*flag = nullptr;
        std::string dataFlag;  // a flag the data declares, where `flag` is null
    };
    static bool AllHold(const std::vector<Term>& terms);
    // Alternatives, each a list of terms that must all hold.
    std::vector<std::vector<Term>> groups_;
};
