/*
 * Guards the bar door with a row of syllable buttons. Push hands each press to PressButton along
 * with door_answer, and the solved row swaps closedoor for opendoor. OnStart makes the same swap
 * from open_bardoor, so the two must stay in step.
 */
#include "locations/area3/scene3_streetManager.h"

#include "platform/Registry.h"
#include "state/Global.h"

void scene3_streetManager::OnStart() {
    cafeboard.Hide();
    bardoor.Hide();
    DestroyIfElseShow(closedoor, G().open_bardoor);
    ShowIf(opendoor, G().open_bardoor);
}

std::vector<Lock> scene3_streetManager::Locks() const {
    return {Lock::Presses("solution", &Global::open_bardoor, solution, {"pu", "ho", "ma", "hi"})
                .Inputs("Push {s}").Clue(solution_clue)};
}

void scene3_streetManager::Push(const std::string& syllable) {
    // No further condition or refusal object is listed, unlike for the beer stand and the sofa:
    // this lock doesn't wait for an item or another puzzle.
    PressButton({door_answer, solution, &Global::open_bardoor}, syllable, [this] {
        closedoor.Destroy();
        opendoor.Show();
    });
}

namespace {
const bool registered = engine::Script<scene3_streetManager>()
                            .Handler("Push", &scene3_streetManager::Push)
                            .Field("cafeboard", &scene3_streetManager::cafeboard)
                            .Field("bardoor", &scene3_streetManager::bardoor)
                            .Field("closedoor", &scene3_streetManager::closedoor)
                            .Field("opendoor", &scene3_streetManager::opendoor)
                            .Field("door_answer", &scene3_streetManager::door_answer)
                            .Field("solution", &scene3_streetManager::solution)
                            .Field("solution_clue", &scene3_streetManager::solution_clue)
                            .Register();
}
