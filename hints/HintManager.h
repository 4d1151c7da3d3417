#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

// The hint screen: one card per hint the hint book lists in this state (steps reached and
// not done), so the first one on the first page is the next thing to do. The cards are
// made from one template, laid out in order, `perPage` to a page.
//
// Each hint tells in three tiers: a nudge, where to look, the answer (the card's children
// `nudge`, `where` and `text`). One card is open at a time: the first of the page when the
// screen opens or the page turns, or the card tapped. A card not yet opened shows only its
// number, so nothing about a later step is read by accident; the reveal button, on the
// open card, shows its next tier.
class HintManager : public engine::Component {
public:
    engine::Obj list;          // where the cards go
    std::string cardTemplate;  // what each card is made from
    // Paging: the page label ("2 / 5"), the two buttons.
    engine::Obj pageLabel;
    engine::Obj prevButton;
    engine::Obj nextButton;
    engine::Obj reveal;        // the reveal button, moved onto the open card
    engine::Obj revealWhere;   // its label before the second tier
    engine::Obj revealAnswer;  // its label before the third
    int perPage = 4;
    float firstY = 0;
    float step = 330;

    void Closehintbutton();
    void NextPage();
    void PrevPage();
    // Shows the next tier of the open card.
    void RevealTier();
    // Opens the card of hint `number` (its first tier, if it showed nothing yet).
    void FocusHint(int number);

    int Page() const { return page_; }
    // The open card's hint number (0 for none) and the tier a hint shows (0: only its number).
    int Focused() const { return focus_; }
    int Tier(int number) const;
    int PageCount() const;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    struct Card {
        int number;
        engine::Obj object;
    };
    void MakeCards();
    // The revealed tiers from the store, and back into it (only hints still listed).
    void ReadTiers();
    void WriteTiers();
    // Destroys the cards whose step is done; true when any went.
    bool RemovePass();
    void Layout();
    void ShowTiers();
    engine::Obj CardOf(int number) const;
    bool Remaining(int number) const;

    std::vector<Card> cards_;  // in order, gone ones dropped
    std::vector<int> tier_;    // by hint number
    int page_ = 0;
    int focus_ = 0;
};
