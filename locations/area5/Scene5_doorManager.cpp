/*
 * Runs a box with a key-operated lid and a dial that opens a door permanently. Wheel clicks step
 * the dial shown in num3_text, and onLever_enter checks it against solution and sets
 * open_scene5door. OnStart rebuilds the door from that flag, while the panel and lid go back to
 * closed each time.
 */
#include "locations/area5/Scene5_doorManager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

// The wheels are fetched under the name "solution", and onLever_inputBtn must use the same name to
// step the ones shown here.
void Scene5_doorManager::OnCreate() { ShowWheels(Wheels("solution"), num3_text); }

void Scene5_doorManager::OnStart() {
    up_box.Hide();
    // closedoor and opendoor are opposites: exactly one of them is meant to show for either value
    // of the flag.
    DestroyIfElseShow(closedoor, G().open_scene5door);
    ShowIf(opendoor, G().open_scene5door);
    closelid.Show();
    openlid.Hide();
    lid_close = true;
    DestroyIf(item23, Found(Items::BlackBox));
}

// Closing the panel also resets the lid, so the next look at the box starts from a closed lid.
void Scene5_doorManager::Close_upbox() { ClosePanelClosingLid(up_box, closelid, openlid, lid_close); }
// Only opening asks for the silver key; closing through Onclick_openlid does not.
void Scene5_doorManager::Onclick_closelid() { OpenItemGatedLid(Items::SilverKey, closelid, openlid, &lid_close); }
void Scene5_doorManager::Onclick_openlid() { CloseLid(closelid, openlid, &lid_close); }

void Scene5_doorManager::onLever_inputBtn(int wheel) { StepWheel(Wheels("solution"), num3_text, wheel, true, {}); }

std::vector<Lock> Scene5_doorManager::Locks() const {
    // The wheel count comes from num3_text, so the lock follows the number of labels assigned, and
    // solution needs one digit for each.
    return {Lock::Dial("solution", &Global::open_scene5door, solution, num3_text.size())
                .Inputs("onLever_inputBtn {i}").Enter("onLever_enter").Clue(solution_clue)};
}

void Scene5_doorManager::onLever_enter() {
    // The callback matches what OnStart does for a solved door, and also puts the box panel away
    // so the open door is in view.
    EnterDial(
        num3_text, solution, &Global::open_scene5door,
        [this] {
            closedoor.Destroy();
            opendoor.Show();
            up_box.Hide();
        },
        Items::PlanCard);
}

namespace {
const bool registered = engine::Script<Scene5_doorManager>()
                            .Field("solution", &Scene5_doorManager::solution)
                            .Field("solution_clue", &Scene5_doorManager::solution_clue)
                            .Field("num3_text", &Scene5_doorManager::num3_text)
                            .Field("closedoor", &Scene5_doorManager::closedoor)
                            .Field("opendoor", &Scene5_doorManager::opendoor)
                            .Field("up_box", &Scene5_doorManager::up_box)
                            .Field("closelid", &Scene5_doorManager::closelid)
                            .Field("openlid", &Scene5_doorManager::openlid)
                            .Field("lid_close", &Scene5_doorManager::lid_close)
                            .Field("item23", &Scene5_doorManager::item23)
                            .Handler("Close_upbox", &Scene5_doorManager::Close_upbox)
                            .Handler("Onclick_closelid", &Scene5_doorManager::Onclick_closelid)
                            .Handler("Onclick_openlid", &Scene5_doorManager::Onclick_openlid)
                            .Handler("onLever_inputBtn", &Scene5_doorManager::onLever_inputBtn)
                            .Handler("onLever_enter", &Scene5_doorManager::onLever_enter)
                            .Register();
}
