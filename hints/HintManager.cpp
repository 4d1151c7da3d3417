#include "hints/HintManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "state/Items.h"
#include "platform/Image.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "state/Global.h"
#include "shell/Screens.h"

namespace {

// When each hint goes: a flag set, items found ("got" or "used"), items used. All that is
// named must hold. Hint 31 names nothing and never goes. A hint also goes once the step it
// helps with is no longer needed (`moot`), since the player may get past it another way.
struct HintRule {
    bool Global::*flag;
    std::vector<int> found;
    std::vector<int> used;
    bool Global::*moot = nullptr;
};

const HintRule kRules[HintManager::kHints] = {
    {&Global::open_cafe, {}, {}},  // 01
    {nullptr, {Items::OrderSlip}, {}},  // 02
    {nullptr, {Items::SnowflakeKey}, {}},  // 03
    {nullptr, {Items::Magnet, Items::StarMedal}, {Items::FrozenStrawberries}},  // 04
    {&Global::open_scene3gate, {}, {}},  // 05
    {&Global::open_bardoor, {}, {}},  // 06
    {nullptr, {Items::CatCoin}, {}},  // 07
    {nullptr, {Items::FishCoin}, {}},  // 08
    {nullptr, {Items::Fuse}, {}},  // 09
    {nullptr, {Items::MoonMedal}, {}},  // 10
    {nullptr, {Items::GingerBeer}, {}},  // 11
    {nullptr, {}, {std::begin(Items::TollCoins), std::end(Items::TollCoins)}},  // 12
    {nullptr, {Items::SunMedal}, {}},  // 13
    // The computer's number only leads to the tile board's clue: a board solved without it
    // leaves the computer for good once the green box is open, and the hint must not stay.
    {&Global::pcnum_ok, {}, {}, &Global::hanamaru},  // 14
    {nullptr, {Items::LeverHandle}, {}},  // 15
    {&Global::push_bookbutton, {}, {}},  // 16
    {nullptr, {Items::GoldenCard}, {}},  // 17
    {nullptr, {Items::PlanCard}, {}},  // 18
    {nullptr, {Items::WireCutters}, {}},  // 19
    {nullptr, {Items::SilverKey}, {}},  // 20
    {&Global::open_scene5door, {}, {}},  // 21
    // Hints 22 to 28 lead to the plate that shows the bells' order: bells rung without it
    // (a lucky guess) leave those steps for good, and their hints must not stay.
    {nullptr, {Items::Remote}, {}, &Global::bell_ok},  // 22
    {nullptr, {Items::RedGem, Items::Hammer}, {}, &Global::bell_ok},  // 23
    {nullptr, {Items::Screwdriver}, {}, &Global::bell_ok},  // 24
    {&Global::switch_on, {}, {}, &Global::bell_ok},  // 25
    {nullptr, {Items::BrassKey}, {}, &Global::bell_ok},  // 26
    {nullptr, {Items::BlueGem}, {}, &Global::bell_ok},  // 27
    {nullptr, {Items::PurpleGem}, {}, &Global::bell_ok},  // 28
    {&Global::bell_ok, {}, {}},  // 29
    {&Global::quovacom_go, {}, {}},  // 30
    {nullptr, {}, {}},  // 31
};

std::string StatusOf(const Global& state, int item) {
    return item >= 0 && item < static_cast<int>(state.status.size()) ? state.status[item] : std::string();
}

}  // namespace

bool HintManager::Permanent(int number) {
    if (number < 1 || number > kHints) return false;
    const HintRule& rule = kRules[number - 1];
    return !rule.flag && rule.found.size() == 0 && rule.used.size() == 0;
}

bool HintManager::Done(int number, Global& state) {
    if (number < 1 || number > kHints) return false;
    const HintRule& rule = kRules[number - 1];
    if (Permanent(number)) return false;
    if (rule.moot && state.*rule.moot) return true;
    if (rule.flag && !(state.*rule.flag)) return false;
    for (int item : rule.found)
        if (StatusOf(state, item).empty()) return false;
    for (int item : rule.used)
        if (StatusOf(state, item) != "used") return false;
    return true;
}

engine::Obj& HintManager::HintObject(int number) {
    engine::Obj* all[kHints] = {&hint01, &hint02, &hint03, &hint04, &hint05, &hint06, &hint07, &hint08,
                                &hint09, &hint10, &hint11, &hint12, &hint13, &hint14, &hint15, &hint16,
                                &hint17, &hint18, &hint19, &hint20, &hint21, &hint22, &hint23, &hint24,
                                &hint25, &hint26, &hint27, &hint28, &hint29, &hint30, &hint31};
    return *all[number - 1];
}

void HintManager::OnStart() {
    for (int n = 1; n <= kHints; ++n) HintObject(n).Show();
    // A screen that arrives at the end of a frame is drawn before its first frame hook:
    // the first pass runs here too, so a done step's hint is never seen.
    RemovePass();
    Layout();
}

void HintManager::OnFrame() {
    if (RemovePass()) Layout();
}

bool HintManager::RemovePass() {
    bool any = false;
    for (int n = 1; n < kHints; ++n) {
        engine::Obj& hint = HintObject(n);
        if (!hint.Valid() || hint.Get()->pendingDestroy || !Done(n, *Global::instance)) continue;
        hint.Destroy();
        any = true;
    }
    return any;
}

int HintManager::PageCount() const {
    int per = std::max(1, perPage);
    return std::max(1, (static_cast<int>(remaining_.size()) + per - 1) / per);
}

void HintManager::Layout() {
    remaining_.clear();
    for (int n = 1; n <= kHints; ++n) {
        engine::Obj& hint = HintObject(n);
        if (hint.Valid() && !hint.Get()->pendingDestroy) remaining_.push_back(hint);
    }
    page_ = std::clamp(page_, 0, PageCount() - 1);
    int per = std::max(1, perPage);
    for (size_t i = 0; i < remaining_.size(); ++i) {
        engine::Obj hint = remaining_[i];
        int slot = static_cast<int>(i) % per;
        bool onPage = static_cast<int>(i) / per == page_;
        engine::Rect r = hint.LocalRect();
        r.y = firstY + slot * step;
        hint.SetLocalRect(r);
        hint.SetActive(onPage);
    }
    if (auto* label = pageLabel.GetComponent<engine::Text>()) {
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", page_ + 1, PageCount());
        label->SetText(text);
    }
    prevButton.SetActive(page_ > 0);
    nextButton.SetActive(page_ + 1 < PageCount());
    // The open card stays open while it is on the page; otherwise the page's first opens.
    bool focusOnPage = false;
    for (size_t i = 0; i < remaining_.size(); ++i)
        if (focus_ && static_cast<int>(i) / per == page_ && remaining_[i] == HintObject(focus_)) focusOnPage = true;
    if (!focusOnPage) {
        focus_ = 0;
        size_t first = static_cast<size_t>(page_ * per);
        for (int n = 1; n <= kHints && first < remaining_.size(); ++n)
            if (HintObject(n) == remaining_[first]) focus_ = n;
        if (focus_ && tier_[focus_ - 1] == 0) tier_[focus_ - 1] = 1;
    }
    ShowTiers();
}

bool HintManager::Remaining(int number) {
    if (number < 1 || number > kHints) return false;
    engine::Obj& hint = HintObject(number);
    return hint.Valid() && !hint.Get()->pendingDestroy && hint.ActiveSelf();
}

void HintManager::ShowTiers() {
    static const char* const kPips[] = {"○ ○ ○", "● ○ ○", "● ● ○",
                                        "● ● ●"};
    for (int n = 1; n <= kHints; ++n) {
        engine::Obj hint = HintObject(n);
        if (!hint.Valid() || hint.Get()->pendingDestroy) continue;
        int tier = tier_[n - 1];
        hint.Child("nudge").SetActive(tier == 1);
        hint.Child("where").SetActive(tier == 2);
        hint.Child("text").SetActive(tier == 3);
        if (auto* pips = hint.Child("pips").GetComponent<engine::Text>()) pips->SetText(kPips[tier]);
        // A card not yet opened is dimmed: it reads as one to tap.
        if (auto* card = hint.GetComponent<engine::Image>())
            card->color = tier == 0 ? engine::Color{200, 196, 214, 255} : engine::Color{255, 255, 255, 255};
    }
    int tier = focus_ ? tier_[focus_ - 1] : 3;
    bool more = Remaining(focus_) && tier < 3;
    reveal.SetActive(more);
    if (more) {
        engine::Rect card = HintObject(focus_).LocalRect();
        engine::Rect r = reveal.LocalRect();
        r.y = card.y + card.h - r.h - 14;
        reveal.SetLocalRect(r);
    }
    revealWhere.SetActive(tier == 1);
    revealAnswer.SetActive(tier == 2);
}

void HintManager::RevealTier() {
    if (!Remaining(focus_) || tier_[focus_ - 1] >= 3) return;
    ++tier_[focus_ - 1];
    ShowTiers();
}

void HintManager::FocusHint(int number) {
    if (!Remaining(number)) return;
    focus_ = number;
    if (tier_[number - 1] == 0) tier_[number - 1] = 1;
    ShowTiers();
}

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

void HintManager::Closehintbutton() {
    Global::instance->load = true;
    engine::World::Get().LoadScreen(Screens::Game);
}

#define HINT_FIELD(n) .Field("hint" #n, &HintManager::hint##n)

namespace {
const bool registered = engine::Script<HintManager>("HintManager")
    HINT_FIELD(01) HINT_FIELD(02) HINT_FIELD(03) HINT_FIELD(04) HINT_FIELD(05) HINT_FIELD(06) HINT_FIELD(07)
    HINT_FIELD(08) HINT_FIELD(09) HINT_FIELD(10) HINT_FIELD(11) HINT_FIELD(12) HINT_FIELD(13) HINT_FIELD(14)
    HINT_FIELD(15) HINT_FIELD(16) HINT_FIELD(17) HINT_FIELD(18) HINT_FIELD(19) HINT_FIELD(20) HINT_FIELD(21)
    HINT_FIELD(22) HINT_FIELD(23) HINT_FIELD(24) HINT_FIELD(25) HINT_FIELD(26) HINT_FIELD(27) HINT_FIELD(28)
    HINT_FIELD(29) HINT_FIELD(30) HINT_FIELD(31)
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

#undef HINT_FIELD
