#pragma once
#include <vector>

#include "platform/Component.h"

class Global;

// The hint screen: one hint per step of the course of the game, each gone once its step is
// done, so the first one on the first page is the next thing to do. The remaining hints
// are laid out in order, `perPage` to a page.
//
// Each hint tells in three tiers: a nudge, where to look, the answer (the card's children
// `nudge`, `where` and `text`). One card is open at a time: the first of the page when the
// screen opens or the page turns, or the card tapped. A card not yet opened shows only its
// number, so nothing about a later step is read by accident; the reveal button, on the
// open card, shows its next tier. Tiers are kept while the screen is shown.
class HintManager : public engine::Component {
public:
    static constexpr int kHints = 31;

    engine::Obj hint01, hint02, hint03, hint04, hint05, hint06, hint07, hint08, hint09, hint10, hint11,
        hint12, hint13, hint14, hint15, hint16, hint17, hint18, hint19, hint20, hint21, hint22, hint23,
        hint24, hint25, hint26, hint27, hint28, hint29, hint30, hint31;

    // Paging: the page label ("2 / 5"), the two buttons, and where the cards go.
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
    // Opens card `number` (its first tier, if it showed nothing yet).
    void FocusHint(int number);

    // Whether the step of hint `number` (1 to 31) is done in this game state.
    static bool Done(int number, Global& state);
    // Whether hint `number` stays whatever is done (its rule names nothing).
    static bool Permanent(int number);

    int Page() const { return page_; }
    // The open card's number (0 for none) and the tier a card shows (0: only its number).
    int Focused() const { return focus_; }
    int Tier(int number) const { return number >= 1 && number <= kHints ? tier_[number - 1] : 0; }
    int PageCount() const;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    engine::Obj& HintObject(int number);
    // Destroys the hints whose step is done; true when any went.
    bool RemovePass();
    void Layout();
    void ShowTiers();
    bool Remaining(int number);

    std::vector<engine::Obj> remaining_;
    int page_ = 0;
    int focus_ = 0;
    int tier_[kHints] = {};
};
