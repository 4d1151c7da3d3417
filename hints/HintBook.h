#pragma once
#include <string>
#include <vector>

#include "state/StateCondition.h"

// The hint cards of the data (hints/cards.yaml), in the order of the game, and what the hint
// screen makes of them in a game state. Hints are numbered from 1 in that order.
//
// The screen lists a hint while the player has reached its step (`shown_when`) and has not
// done it (`done_when`); a permanent hint has no step to finish and stays to the end.
class HintBook {
public:
    static constexpr const char* kCards = "hints/cards";
    enum Tier { Nudge, Where, Answer, kTiers };

    struct Hint {
        std::string object;  // the card's object in the file, for messages
        std::string name;    // its own name, which the store keeps its revealed tiers by
        StateCondition done, shown;
        bool permanent = false;
        std::string text[kTiers], ja[kTiers];
    };

    // The book of the current data root, read on first use and again after the root changes.
    static const HintBook& Current();
    // Reads the cards of a template; false, with the book empty, when they cannot be read.
    bool Read(const std::string& path, std::string& error);

    int Count() const { return static_cast<int>(hints_.size()); }
    // Hint `number`; numbers outside 1..Count() are none.
    const Hint* Find(int number) const;

    // In the current game state (Global::instance):
    bool Done(int number) const;
    bool Reached(int number) const;
    // The hints the hint screen lists now, in order.
    std::vector<int> Listed() const;

private:
    std::vector<Hint> hints_;
};
