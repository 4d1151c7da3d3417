/*
 * Runs two locks: a digit dial that opens the gate and a row of syllable tiles that releases
 * item16. Each has its flag in Global, open_scene3gate and open_beer, and OnStart rebuilds the
 * scene from these. Taps go through the shared helpers StepWheel, EnterDial and PressButton, while
 * Locks describes the same two locks by the handler names registered at the end.
 */
#include "locations/area3/Scene3Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

// The levers turn the wheels under this same key, so the texts start out showing the positions
// that the next tap will change.
void Scene3Manager::OnCreate() { ShowWheels(Wheels("gate_solution"), num2_text); }

void Scene3Manager::OnStart() {
    for (engine::Obj o : {inputnum, lockkey, beer, lockkey2}) o.Hide();
    DestroyIfElseShow(closegate, G().open_scene3gate);
    ShowIf(opengate, G().open_scene3gate);
    RestoreRevealedPickup(Items::GingerBeer, item16, G().open_beer);
    RestoreSolvedRow("beer_solution", beer);
    DestroyIf(item7, Found(Items::PostcardRight));
}

// The fuse in the back room's control box is what powers the stand.
bool Scene3Manager::Powered() const { return Used(Items::Fuse); }

// The test is Found, not Selected: the postcard has to be owned, but need not be picked in the
// item bar.
void Scene3Manager::onLever_inputBtn(int wheel) { StepWheel(Wheels("gate_solution"), num2_text, wheel, Found(Items::Postcard), lockkey); }
void Scene3Manager::Onclick_lockkey() { HideWithClick(lockkey); }

void Scene3Manager::onLever_enter() {
    EnterDial(
        num2_text, gate_solution, &Global::open_scene3gate,
        [this] {
            // This must leave what OnStart builds from a set flag: closegate gone, opengate shown
            // and the input panel hidden.
            closegate.Destroy();
            opengate.Show();
            inputnum.Hide();
        },
        Items::Postcard);
}

namespace {
const std::vector<std::string> kBeerButtons = {"ma", "ha", "tu", "shi"};
}

std::vector<Lock> Scene3Manager::Locks() const {
    // The dial's length is the number of wheel texts, so gate_solution needs as many digits: three
    // texts, three digits.
    return {Lock::Dial("gate_solution", &Global::open_scene3gate, gate_solution, num2_text.size())
                .Inputs("onLever_inputBtn {i}").Enter("onLever_enter").Clue(gate_solution_clue),
            Lock::Presses("beer_solution", &Global::open_beer, beer_solution, kBeerButtons)
                .Inputs("PushBeer {s}").Clue(beer_solution_clue)};
}

void Scene3Manager::PushBeer(const std::string& syllable) {
    // The panel stays open so the bottle can be taken from the tray.
    PressButton({beer_answer, beer_solution, &Global::open_beer, Powered(), lockkey2}, syllable, [this] { item16.Show(); });
}

namespace {
const bool registered = engine::Script<Scene3Manager>()
                            .Handler("PushBeer", &Scene3Manager::PushBeer)
                            .Field("gate_solution", &Scene3Manager::gate_solution)
                            .Field("gate_solution_clue", &Scene3Manager::gate_solution_clue)
                            .Field("beer_solution", &Scene3Manager::beer_solution)
                            .Field("beer_solution_clue", &Scene3Manager::beer_solution_clue)
                            .Field("num2_text", &Scene3Manager::num2_text)
                            .Field("inputnum", &Scene3Manager::inputnum)
                            .Field("item7", &Scene3Manager::item7)
                            .Field("lockkey", &Scene3Manager::lockkey)
                            .Field("closegate", &Scene3Manager::closegate)
                            .Field("opengate", &Scene3Manager::opengate)
                            .Field("beer", &Scene3Manager::beer)
                            .Field("item16", &Scene3Manager::item16)
                            .Field("lockkey2", &Scene3Manager::lockkey2)
                            .Field("beer_answer", &Scene3Manager::beer_answer)
                            .Handler("onLever_inputBtn", &Scene3Manager::onLever_inputBtn)
                            .Handler("Onclick_lockkey", &Scene3Manager::Onclick_lockkey)
                            .Handler("onLever_enter", &Scene3Manager::onLever_enter)
                            .Register();
}
