#pragma once
#include <string>
#include <vector>

#include "script/LocationScript.h"

// A lock its template declares whole, so that a new one needs no code: its kind, its display,
// its solution and clue, the flag it sets and what opening shows, hides or gives. It sits on
// the lock's close-up (its buttons bind `PlaceLock.Turn <wheel>`, `PlaceLock.Press <symbol>`,
// `PlaceLock.Enter`, and reach the nearest one above them) and declares itself through
// Locks() like any place's script, so the checker, the tools and the wheel store read it alike.
class PlaceLock : public LocationScript {
public:
    std::string kind;      // dial, letters, keypad or presses
    std::string solution;  // one character an entry, or entries between spaces ("hi pu ma")
    std::vector<std::string> solution_clue;
    std::vector<std::string> symbols;  // what the inputs enter; a dial's are its digits
    std::string flag;                  // set when it opens (the code's list or the data's)
    std::vector<engine::Obj> labels;   // the display: one a wheel, or one a keypad position
    std::vector<engine::Obj> shows, hides;  // in the close-up: once open, on every visit
    int gives = -1;                          // an item handed over as it opens

    std::vector<Lock> Locks() const override;
    std::string Check() const;
    // What opening shows and hides is restored as the close-up is built, so it must lie in it.
    std::string BuiltProblem() const override;

    void Turn(int wheel);
    void Press(const std::string& symbol);
    void Enter();

protected:
    void OnCreate() override;  // as the close-up is first shown

private:
    std::vector<std::string> Entries() const;
    std::vector<std::string> Symbols() const;
    bool Open() const;
    void ShowOpen() const;
    void ShowEntered();
    void Opened();

    std::string pressed_;              // presses: the run so far
    std::vector<std::string> keyed_;   // keypad: what was typed
    std::vector<std::string> blanks_;  // keypad: the labels' own texts, shown where nothing is typed
};
