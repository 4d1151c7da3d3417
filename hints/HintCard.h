#pragma once
#include <string>

#include "platform/Component.h"

// One hint card as the data declares it (hints/cards.yaml): its three tiers in English and
// Japanese, when its step is done and when the player has come far enough to be shown it.
// The cards are read as data by the hint book; the component itself does nothing in play.
class HintCard : public engine::Component {
public:
    std::string done_when;   // a state condition; the card goes once it holds
    std::string shown_when;  // a state condition; empty: from a new game on
    bool permanent = false;  // never goes (then done_when stays empty)
    std::string nudge, nudge_ja;
    std::string where, where_ja;
    std::string answer, answer_ja;
    // "template.field" (a script on its root) or "template:object.field": the text that
    // "{code}" in a tier stands for (a lock's solution).
    std::string code;

    // "" when the card is sound on its own, else what is wrong with it.
    std::string Check() const;
    // The tiers with "{code}" filled in; false, with why, when `code` names nothing.
    bool Fill(std::string (&text)[3], std::string (&ja)[3], std::string& error) const;
};
