/*
 * Runs a board of four plates, each with a counter from 1 to 4, and a cat that reveals item9 when
 * tapped. Turn works out which plate was tapped, Step moves its counter on together with its
 * biscuit and coin pictures, and OkButton compares the four counters with solution. Stepping needs
 * a selected coin, and OnFrame clears the coin pictures when there is none. The counters start at
 * 1 at each OnStart, while open_barchair and catcom_ok in Global hold what has been achieved.
 */
#include "locations/area3/scene3_bar1Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "script/ItemBar.h"
#include "state/Global.h"

namespace {
const char* const kGroups = "abcd";  // the four plates, left to right
}

// group must be 0 to 3, for plates a to d. Within a plate the index is one less than the count:
// index 2 is the picture for a counter of 3.
std::vector<engine::Obj> scene3_bar1Manager::Biscuits(int group) const {
    const std::vector<engine::Obj> plates[4] = {{bis_a1, bis_a2, bis_a3, bis_a4}, {bis_b1, bis_b2, bis_b3, bis_b4},
                                                {bis_c1, bis_c2, bis_c3, bis_c4}, {bis_d1, bis_d2, bis_d3, bis_d4}};
    return plates[group];
}

std::vector<engine::Obj> scene3_bar1Manager::Coins(int group) const {
    const std::vector<engine::Obj> plates[4] = {{coin_a1, coin_a2, coin_a3, coin_a4}, {coin_b1, coin_b2, coin_b3, coin_b4},
                                                {coin_c1, coin_c2, coin_c3, coin_c4}, {coin_d1, coin_d2, coin_d3, coin_d4}};
    return plates[group];
}

// Returns a reference, so OnStart and Step change the very members that OkButton reads; group 2 is
// c_answer.
int& scene3_bar1Manager::Counter(int group) {
    int* counters[4] = {&a_answer, &b_answer, &c_answer, &d_answer};
    return *counters[group];
}

// Either coin works the board; neither leaves the inventory.
bool scene3_bar1Manager::HoldingCoin() const { return Selected(Items::CatCoin) || Selected(Items::FishCoin); }

void scene3_bar1Manager::OnStart() {
    ShowIf(cat, !Found(Items::CatsTray));
    catcom.Hide();
    up_chair.Hide();
    DestroyIfElseShow(board, G().open_barchair);
    DestroyIfElseShow(lid, G().open_barchair);
    for (int g = 0; g < 4; ++g) {
        // Picture 0 and a counter of 1 belong together. Resetting one without the other would show
        // a count that OkButton doesn't use.
        SelectorShow(Biscuits(g), 0);
        for (engine::Obj c : Coins(g)) c.Hide();
        Counter(g) = 1;
    }
    RestoreRevealedPickup(Items::CatsTray, item9, G().catcom_ok);
    DestroyIf(item15, Found(Items::Fuse));
}

void scene3_bar1Manager::OnFrame() {
    // Only the pictures are cleared, not the counters, so a plate keeps its count when the coin is
    // put away and goes on from there when it is selected again.
    if (G().open_barchair || HoldingCoin()) return;
    for (int g = 0; g < 4; ++g)
        for (engine::Obj c : Coins(g)) c.Hide();
}

void scene3_bar1Manager::Onclick_cat() {
    if (Found(Items::CatsTray)) return;
    ShowComment(catcom);
    // Set and saved before the tray is taken, so that OnStart can bring item9 back if the player
    // leaves it lying.
    G().catcom_ok = true;
    G().OnSave();
    item9.Show();
}

void scene3_bar1Manager::Step(int group) {
    // Only the plate tapped last may show a coin, so the others are cleared first, even if this
    // tap then counts for nothing.
    for (int g = 0; g < 4; ++g)
        if (g != group)
            for (engine::Obj c : Coins(g)) c.Hide();
    std::vector<engine::Obj> coins = Coins(group);
    if (!HoldingCoin()) {
        for (engine::Obj c : coins) c.Hide();
        // The dots are coin hollows: with nothing selected they say so.
        if (Bar() && Bar()->Selection() >= 0) MissedItem();
        else Say(plate_hollows);
        return;
    }
    int& k = Counter(group);
    // Outside 1 to 4 there is no sure picture for the next step, so the tap is dropped.
    if (k < 1 || k > 4) return;
    Click();
    // The count goes round: from 3 it moves to 4, picture index 3, and from 4 back to 1, picture
    // index 0.
    int next = k == 4 ? 1 : k + 1;
    SelectorShow(Biscuits(group), static_cast<size_t>(next - 1));
    SelectorShow(coins, static_cast<size_t>(next - 1));
    k = next;
}

void scene3_bar1Manager::Turn(const std::string& which) {
    size_t group = 0, state = 0;
    // Only group is used, since a tap moves a plate one step on and can't jump to a given state.
    // Input that SelectorInput turns down does nothing.
    if (SelectorInput(which, kGroups, {}, group, state)) Step(static_cast<int>(group));
}

std::vector<Lock> scene3_bar1Manager::Locks() const {
    std::vector<std::string> counts;
    // The lock names its states as strings, so a 3 in solution becomes "3" to match.
    for (int n : solution) counts.push_back(std::to_string(n));
    return {Lock::Selectors("solution", &Global::open_barchair, counts, {"1", "2", "3", "4"}, 4)
                .Inputs("Turn {g}").Enter("OkButton").Groups(kGroups).Holding({Items::CatCoin, Items::FishCoin}).Clue(solution_clue)};
}

void scene3_bar1Manager::OkButton() {
    // The plates are compared in order a to d, and a list of another length never matches, so
    // solution needs four entries from 1 to 4. For 2, 1, 4, 3 the taps from the start are one,
    // none, three and two.
    if (std::vector<int>{a_answer, b_answer, c_answer, d_answer} != solution) {
        WrongEntry();
        return;
    }
    Solve(&Global::open_barchair, [this] {
        board.Destroy();
        lid.Destroy();
    });
}

namespace {
using M = scene3_bar1Manager;
const bool registered = engine::Script<M>()
                            .Handler("Turn", &scene3_bar1Manager::Turn)
                            .Field("cat", &M::cat)
                            .Field("catcom", &M::catcom)
                            .Field("item9", &M::item9)
                            .Field("up_chair", &M::up_chair)
                            .Field("board", &M::board)
                            .Field("lid", &M::lid)
                            .Field("item15", &M::item15)
                            .Field("plate_hollows", &M::plate_hollows)
                            .Field("bis_a1", &M::bis_a1).Field("bis_a2", &M::bis_a2)
                            .Field("bis_a3", &M::bis_a3).Field("bis_a4", &M::bis_a4)
                            .Field("coin_a1", &M::coin_a1).Field("coin_a2", &M::coin_a2)
                            .Field("coin_a3", &M::coin_a3).Field("coin_a4", &M::coin_a4)
                            .Field("bis_b1", &M::bis_b1).Field("bis_b2", &M::bis_b2)
                            .Field("bis_b3", &M::bis_b3).Field("bis_b4", &M::bis_b4)
                            .Field("coin_b1", &M::coin_b1).Field("coin_b2", &M::coin_b2)
                            .Field("coin_b3", &M::coin_b3).Field("coin_b4", &M::coin_b4)
                            .Field("bis_c1", &M::bis_c1).Field("bis_c2", &M::bis_c2)
                            .Field("bis_c3", &M::bis_c3).Field("bis_c4", &M::bis_c4)
                            .Field("coin_c1", &M::coin_c1).Field("coin_c2", &M::coin_c2)
                            .Field("coin_c3", &M::coin_c3).Field("coin_c4", &M::coin_c4)
                            .Field("bis_d1", &M::bis_d1).Field("bis_d2", &M::bis_d2)
                            .Field("bis_d3", &M::bis_d3).Field("bis_d4", &M::bis_d4)
                            .Field("coin_d1", &M::coin_d1).Field("coin_d2", &M::coin_d2)
                            .Field("coin_d3", &M::coin_d3).Field("coin_d4", &M::coin_d4)
                            .Field("a_answer", &M::a_answer)
                            .Field("b_answer", &M::b_answer)
                            .Field("c_answer", &M::c_answer)
                            .Field("d_answer", &M::d_answer)
                            .Field("solution", &M::solution)
                            .Field("solution_clue", &M::solution_clue)
                            .Handler("Onclick_cat", &M::Onclick_cat)
                            .Handler("OkButton", &M::OkButton)
                            .Register();
}
