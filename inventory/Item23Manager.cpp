/*
 * Runs a syllable lock inside an item view. Push feeds each press to the lock that Locks
 * describes, and OnStart reads the same open_blackbox flag to decide whether the lid is still
 * there. Taking the cutters uses up the box and ends its view.
 */
#include "inventory/Item23Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item23Manager::OnStart() {
    DestroyIfElseShow(closelid, G().open_blackbox);
    DestroyIf(item24, Found(Items::WireCutters));
}

std::vector<Lock> Item23Manager::Locks() const {
    return {Lock::Presses("solution", &Global::open_blackbox, solution, {"ma", "ba"})
                .Inputs("Push {s}").Clue(solution_clue)};
}

// Everything pressed since the view opened is searched, so wrong presses first do no harm.
void Item23Manager::Push(const std::string& syllable) {
    // If the solution were "ba", "ma", the presses "ma", "ba", "ma" would still open it.
    PressButton({black_answer, solution, &Global::open_blackbox}, syllable, [this] { closelid.Destroy(); });
}

void Item23Manager::OnGetItem24() {
    // The lid alone doesn't guard the cutters: the flag is checked here as well.
    if (!G().open_blackbox) return;
    GetItem(Items::WireCutters);
    SpendItem(Items::BlackBox);
    // Destroyed last, as this is the object the script itself runs on.
    object().Destroy();
}

namespace {
const bool registered = engine::Script<Item23Manager>()
                            .Handler("Push", &Item23Manager::Push)
                            .Field("closelid", &Item23Manager::closelid)
                            .Field("item24", &Item23Manager::item24)
                            .Field("solution", &Item23Manager::solution)
                            .Field("solution_clue", &Item23Manager::solution_clue)
                            .Handler("OnGetItem24", &Item23Manager::OnGetItem24)
                            .Register();
}
