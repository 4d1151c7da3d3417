#pragma once
#include <string>
#include <vector>

class Global;

// One lock, declared once by its script: the solution a designer writes next to the clue,
// the shape that solution must fit, the handlers its buttons are bound to and what shows its
// clue. The data checker holds every solution to its shape and its inputs to the template,
// the wheel store sizes its dials from it, and tools that play the game enter it from here.
struct Lock {
    // How the inputs enter a solution.
    enum class Entry {
        Wheels,   // input {i} steps wheel i through the symbols; one tap per step, then enter
        Keys,     // input {s} writes symbol s; one tap per entry, then enter
        Presses,  // input {s} presses symbol s; the press of the solution's last entry tests
        Cycles,   // input {g}{s}: the shown state s of group g steps on; one tap per step, then enter
    };

    std::string field;                  // the template field holding the solution
    bool Global::*flag = nullptr;       // set when the lock opens; null for a flag the data declares
    std::string flagName;               // that flag's name, whichever list declares it
    std::string id;                     // what Name() gives, where "Script.field" would not be one lock's
    std::vector<std::string> solution;  // one entry per input: a digit, a letter, a syllable, a state
    std::vector<std::string> symbols;   // everything the lock's inputs can enter, the first shown at the start
    // How many inputs the display holds; 0 for a run of presses, where any length is searched.
    size_t length = 0;

    Entry entry = Entry::Wheels;
    // Handler bindings of the script's own class, without the class: {i} the input's index,
    // {g} its group, {s} / {S} the symbol (capitalised).
    std::string input;
    std::string enter;   // "" where the last press tests
    std::string groups;  // Cycles: one character a group, in the solution's order
    std::string more;    // further bindings per input ({i}) that turn it the other way
    std::string first;   // Cycles: how the first state is named in bindings ("" = as its symbol)
    std::vector<int> holding;  // the inputs turn only with one of these items selected
    // What shows the clue, every part needed: "template" or "template:object"
    // ("GameScenes/park:up_mark", "about/Item1:image2"); the template's `<field>_clue`.
    std::vector<std::string> clue;

    // "" when the solution fits, else what is wrong with it.
    std::string Misfit() const;

    // The binding of input `index` showing symbol number `k`, with the script's class.
    std::string InputBinding(const std::string& cls, size_t index, size_t k) const;
    // Every binding the lock's inputs have (each index, each symbol, the other way).
    std::vector<std::string> InputBindings(const std::string& cls) const;
    // The taps ("Class.Handler ARG") that enter `entries` into the lock as it shows its start,
    // then its enter button; empty when an entry is no symbol of the lock.
    std::vector<std::string> EntryTaps(const std::string& cls, const std::vector<std::string>& entries) const;
    // The name the store, tools and reports know the lock by: "Script.field".
    std::string Name(const std::string& cls) const { return id.empty() ? cls + "." + field : id; }
    // The flag the lock sets in `g`; null when no list declares it.
    bool* FlagIn(Global& g) const;

    // The shapes the game's locks come in.
    // Wheels 0 to 9, one digit a wheel; the solution is a text of digits.
    static Lock Dial(std::string field, bool Global::*flag, const std::string& solution, size_t wheels);
    // Letter wheels over `alphabet`, one character an input.
    static Lock Letters(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                        size_t length);
    // Keys over `alphabet` that write one character each into a display of `length`.
    static Lock Keypad(std::string field, bool Global::*flag, const std::string& solution, const std::string& alphabet,
                       size_t length);
    // A run of presses: the lock opens when what was pressed contains the solution.
    static Lock Presses(std::string field, bool Global::*flag, std::vector<std::string> solution,
                        std::vector<std::string> buttons);
    // Selectors, one per group, each showing one of `states`.
    static Lock Selectors(std::string field, bool Global::*flag, std::vector<std::string> solution,
                          std::vector<std::string> states, size_t groups);

    // The declaration's other parts, chained onto a shape.
    Lock& Inputs(std::string binding) { input = std::move(binding); return *this; }
    Lock& Enter(std::string binding) { enter = std::move(binding); return *this; }
    Lock& Groups(std::string names) { groups = std::move(names); return *this; }
    Lock& Back(std::string binding) { more = std::move(binding); return *this; }
    Lock& FirstNamed(std::string name) { first = std::move(name); return *this; }
    Lock& Holding(std::vector<int> items) { holding = std::move(items); return *this; }
    Lock& Clue(std::vector<std::string> parts) { clue = std::move(parts); return *this; }
};
