#pragma once
#include <string>
#include <vector>

class Global;

// One lock as its template configures it: the solution a designer writes next to the clue,
// and the shape that solution must fit. Scripts describe their locks; the data checker holds
// every solution to its shape, and tools that play the game enter it.
struct Lock {
    std::string field;                  // the template field holding the solution
    bool Global::*flag = nullptr;       // set when the lock opens
    std::vector<std::string> solution;  // one entry per input: a digit, a letter, a syllable, a state
    std::vector<std::string> symbols;   // everything the lock's inputs can enter
    // How many inputs the display holds; 0 for a run of presses, where any length is searched.
    size_t length = 0;

    // "" when the solution fits, else what is wrong with it.
    std::string Misfit() const;

    // The shapes the game's locks come in.
    // Wheels 0 to 9, one digit a wheel; the solution is a text of digits.
    static Lock Dial(std::string field, bool Global::*flag, const std::string& solution, size_t wheels);
    // Letter wheels (or keys) over `alphabet`, one character an input.
    static Lock Letters(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                        size_t length);
    // A run of presses: the lock opens when what was pressed contains the solution.
    static Lock Presses(std::string field, bool Global::*flag, std::vector<std::string> solution,
                        std::vector<std::string> buttons);
    // Selectors, one per group, each showing one of `states`.
    static Lock Selectors(std::string field, bool Global::*flag, std::vector<std::string> solution,
                          std::vector<std::string> states, size_t groups);
};
