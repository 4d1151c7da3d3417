/*
 * Runs the hint screen from four pieces of state: the cards still standing, the tier reached by
 * each hint number, the page and the open card. OnStart builds the cards from the book, merges in
 * the stored tiers and drops finished steps; each later frame repeats only the dropping. Any
 * change in the cards or the page goes through Layout, which places them, picks the open card and
 * ends in ShowTiers. Taps that only open a card or reveal a tier go to ShowTiers directly.
 * Revealed tiers travel to and from one string in Global.
 */
#include "hints/HintManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "hints/HintBook.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

namespace {
// Sets both languages together; an object without a Text component is left as it is.
void SetTexts(engine::Obj object, const std::string& text, const std::string& ja) {
    if (auto* t = object.GetComponent<engine::Text>()) {
        t->text = text;
        t->ja = ja;
    }
}
}  // namespace

// Any number may be asked for: 0, numbers past the book and calls before the cards are made give
// 0.
int HintManager::Tier(int number) const {
    return number >= 1 && number < static_cast<int>(tier_.size()) ? tier_[number] : 0;
}

void HintManager::OnStart() {
    MakeCards();
    // A screen that arrives at the end of a frame is drawn before its first frame hook:
    // the first pass runs here too, so a done step's hint is never seen.
    RemovePass();
    // Tiers of hints gone meanwhile go from the store.
    WriteTiers();
    // Layout comes last because the page count and the card to open depend on which cards are
    // left.
    Layout();
}

void HintManager::MakeCards() {
    const HintBook& book = HintBook::Current();
    // One entry more than there are hints, so that hint numbers, which start at 1, index it
    // directly. Entry 0 belongs to no hint.
    tier_.assign(book.Count() + 1, 0);
    const engine::ClassInfo* self = engine::Registry::Get().FindByType(typeid(HintManager));
    const engine::HandlerInfo* focus = self ? self->FindHandler("FocusHint") : nullptr;
    for (int n : book.Listed()) {
        const HintBook::Hint& hint = *book.Find(n);
        std::string error;
        engine::Obj card = engine::Resources::Instantiate(cardTemplate, list, &error);
        if (!card.Valid()) {
            engine::Log::Error("hint screen: " + error);
            return;
        }
        char name[16];
        // Hint 3 becomes "hint03", so each card's object can be found by its hint number.
        std::snprintf(name, sizeof name, "hint%02d", n);
        card.Get()->name = name;
        SetTexts(card.Child("number"), std::to_string(n), "");
        SetTexts(card.Child("nudge"), hint.text[HintBook::Nudge], hint.ja[HintBook::Nudge]);
        SetTexts(card.Child("where"), hint.text[HintBook::Where], hint.ja[HintBook::Where]);
        SetTexts(card.Child("text"), hint.text[HintBook::Answer], hint.ja[HintBook::Answer]);
        // Bound here rather than in the template: the number is the card's, and a session
        // log records the tap as any other.
        if (auto* button = card.AddComponent<engine::Button>()) {
            button->onClick.cls = self;
            button->onClick.handler = focus;
            button->onClick.arg.kind = engine::ArgKind::Int;
            button->onClick.arg.i = n;
            button->onClick.text = "HintManager.FocusHint " + std::to_string(n);
        }
        cards_.push_back({n, card});
    }
    // Raised once the cards exist, since the button is laid over the open one.
    reveal.MoveToFront();
    ReadTiers();
}

// The store is a list of "name:tier" entries parted by spaces, so a hint's name must not contain a
// space. Entries without a colon, or whose name belongs to no card here, are passed over. The
// split is at the last colon, and the tier is held to 0..3 because it later indexes the pips:
// "door:7" gives the hint named "door" tier 3.
void HintManager::ReadTiers() {
    const HintBook& book = HintBook::Current();
    std::stringstream in(Global::instance ? Global::instance->hintTiers : "");
    std::string entry;
    while (in >> entry) {
        size_t colon = entry.rfind(':');
        if (colon == std::string::npos) continue;
        int tier = std::atoi(entry.c_str() + colon + 1);
        for (const Card& c : cards_)
            if (book.Find(c.number)->name == entry.substr(0, colon)) tier_[c.number] = std::clamp(tier, 0, 3);
    }
}

// The string is rebuilt from the cards that stand, in their order, which is how hints that are
// gone drop out of it. With tiers 1, 3 and 2 on hints "a", "b" and "c" it becomes "b:3 c:2". The
// comparison before the assignment spares a save when nothing differs.
void HintManager::WriteTiers() {
    if (!Global::instance) return;
    const HintBook& book = HintBook::Current();
    std::string text;
    // The first tier is what any card shows when opened: only reveals are kept, so a visit
    // that reads nothing new changes nothing saved.
    for (const Card& c : cards_)
        if (tier_[c.number] >= 2)
            text += (text.empty() ? "" : " ") + book.Find(c.number)->name + ":" + std::to_string(tier_[c.number]);
    if (text == Global::instance->hintTiers) return;
    Global::instance->hintTiers = text;
    Global::instance->OnSave();
}

// The object is destroyed inside the predicate, while the card's handle is still at hand; after
// the erase nothing here would refer to it. The remaining cards keep their order, on which the
// paging rests.
bool HintManager::RemovePass() {
    const HintBook& book = HintBook::Current();
    size_t before = cards_.size();
    cards_.erase(std::remove_if(cards_.begin(), cards_.end(),
                                [&](const Card& c) {
                                    if (!book.Done(c.number)) return false;
                                    c.object.Destroy();
                                    return true;
                                }),
                 cards_.end());
    return cards_.size() != before;
}

// Without a removal the frame costs only the check of each card's condition. After one, the later
// cards move up, so positions, page count and open card are all worked out again.
void HintManager::OnFrame() {
    if (!RemovePass()) return;
    WriteTiers();
    Layout();
}

engine::Obj HintManager::CardOf(int number) const {
    for (const Card& c : cards_)
        if (c.number == number) return c.object;
    return {};
}

// Rounds up: 9 cards at 4 to a page give (9 + 3) / 4 = 3 pages. There is at least one page even
// with no cards, so the label reads "1 / 1", and a perPage below 1 counts as 1 to keep the
// division valid.
int HintManager::PageCount() const {
    int per = std::max(1, perPage);
    return std::max(1, (static_cast<int>(cards_.size()) + per - 1) / per);
}

void HintManager::Layout() {
    // Cards may have gone since the last call, and with them the last page.
    page_ = std::clamp(page_, 0, PageCount() - 1);
    int per = std::max(1, perPage);
    bool focusOnPage = false;
    for (size_t i = 0; i < cards_.size(); ++i) {
        // At 4 to a page, the card at index 6 falls on page 1 (the second) in slot 2, so its y is
        // firstY + 2 * step.
        int slot = static_cast<int>(i) % per;
        bool onPage = static_cast<int>(i) / per == page_;
        engine::Rect r = cards_[i].object.LocalRect();
        r.y = firstY + slot * step;
        cards_[i].object.SetLocalRect(r);
        // More than display: Remaining reads this flag to tell whether a card is on the current
        // page.
        cards_[i].object.SetActive(onPage);
        if (onPage && cards_[i].number == focus_) focusOnPage = true;
    }
    if (auto* label = pageLabel.GetComponent<engine::Text>()) {
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", page_ + 1, PageCount());
        label->SetText(text);
    }
    prevButton.SetActive(page_ > 0);
    nextButton.SetActive(page_ + 1 < PageCount());
    // The open card stays open while it is on the page; otherwise the page's first opens.
    if (!focusOnPage) {
        // The index of the page's first card: page 2 at 4 to a page starts at 8. With no cards
        // left focus_ becomes 0, meaning none is open. Opening lifts tier 0 to 1 but leaves a
        // higher tier alone, so a card comes back as far revealed as it was.
        size_t first = static_cast<size_t>(page_ * per);
        focus_ = first < cards_.size() ? cards_[first].number : 0;
        if (focus_ && tier_[focus_] == 0) tier_[focus_] = 1;
    }
    ShowTiers();
}

// True only for a card that still exists and is on the current page. RevealTier and FocusHint rely
// on it to ignore numbers that are gone or out of sight.
bool HintManager::Remaining(int number) const {
    engine::Obj card = CardOf(number);
    return card.Valid() && card.ActiveSelf();
}

// Shows one tier text at a time, not the earlier ones with it. The tier indexes kPips directly, so
// it has to stay within 0..3; ReadTiers and RevealTier keep it there.
void HintManager::ShowTiers() {
    static const char* const kPips[] = {"○ ○ ○", "● ○ ○", "● ● ○", "● ● ●"};
    for (const Card& c : cards_) {
        int tier = tier_[c.number];
        c.object.Child("nudge").SetActive(tier == 1);
        c.object.Child("where").SetActive(tier == 2);
        c.object.Child("text").SetActive(tier == 3);
        if (auto* pips = c.object.Child("pips").GetComponent<engine::Text>()) pips->SetText(kPips[tier]);
        // A card not yet opened is dimmed: it reads as one to tap.
        if (auto* card = c.object.GetComponent<engine::Image>())
            card->color = tier == 0 ? engine::Color{200, 196, 214, 255} : engine::Color{255, 255, 255, 255};
    }
    // With no open card the tier counts as 3, nothing more to reveal, so the button and both its
    // labels go off.
    int tier = focus_ ? tier_[focus_] : 3;
    bool more = Remaining(focus_) && tier < 3;
    reveal.SetActive(more);
    if (more) {
        engine::Rect card = CardOf(focus_).LocalRect();
        engine::Rect r = reveal.LocalRect();
        // Keeps the button's far edge 14 units inside the card's: a card at y 330 with height 300
        // and a button 60 high give 330 + 300 - 60 - 14 = 556.
        r.y = card.y + card.h - r.h - 14;
        reveal.SetLocalRect(r);
    }
    revealWhere.SetActive(tier == 1);
    revealAnswer.SetActive(tier == 2);
}

// An open card is at tier 1 or more, so each reveal reaches at least 2, the first tier that is
// stored, and is saved at once. Leaving the screen straight after loses nothing.
void HintManager::RevealTier() {
    if (!Remaining(focus_) || tier_[focus_] >= 3) return;
    ++tier_[focus_];
    WriteTiers();
    ShowTiers();
}

// Nothing is written here, since the first tier is not kept in the store. The card open before
// keeps its tier and its text; only the reveal button moves.
void HintManager::FocusHint(int number) {
    if (!Remaining(number)) return;
    focus_ = number;
    if (tier_[number] == 0) tier_[number] = 1;
    ShowTiers();
}

// Layout finds the open card off the new page and opens that page's first one. At the last page
// the call does nothing.
void HintManager::NextPage() {
    if (page_ + 1 >= PageCount()) return;
    ++page_;
    Layout();
}

void HintManager::PrevPage() {
    if (page_ <= 0) return;
    --page_;
    Layout();
}

// The flag is set before the screen is asked for, so that scripts starting there can see it;
// Item::OnStart clears it.
void HintManager::Closehintbutton() {
    Global::instance->load = true;
    engine::World::Get().LoadScreen(Screens::Game);
}

namespace {
// MakeCards looks the FocusHint handler up by its registered name, so the two strings must stay
// the same.
const bool registered = engine::Script<HintManager>()
                            .Field("list", &HintManager::list)
                            .Field("cardTemplate", &HintManager::cardTemplate)
                            .Field("pageLabel", &HintManager::pageLabel)
                            .Field("prevButton", &HintManager::prevButton)
                            .Field("nextButton", &HintManager::nextButton)
                            .Field("reveal", &HintManager::reveal)
                            .Field("revealWhere", &HintManager::revealWhere)
                            .Field("revealAnswer", &HintManager::revealAnswer)
                            .Field("perPage", &HintManager::perPage)
                            .Field("firstY", &HintManager::firstY)
                            .Field("step", &HintManager::step)
                            .Handler("Closehintbutton", &HintManager::Closehintbutton)
                            .Handler("NextPage", &HintManager::NextPage)
                            .Handler("PrevPage", &HintManager::PrevPage)
                            .Handler("RevealTier", &HintManager::RevealTier)
                            .Handler("FocusHint", &HintManager::FocusHint)
                            .Register();
}
