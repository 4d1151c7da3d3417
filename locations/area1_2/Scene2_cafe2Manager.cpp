/*
 * Runs a box whose lid is locked by a dial, and whose dial in turn waits for the order slip.
 * onLever_inputBtn turns the wheels and onLever_enter checks them; once open_table is set, a tap
 * on the lid opens it instead of showing the dial. lid_close follows the two lid objects and has
 * to change together with them. Once the snowflake key is found, the box starts open.
 */
#include "locations/area1_2/Scene2_cafe2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

// The wheels go by the name "solution" here, in onLever_inputBtn and in Locks; a different name in
// one place would part the digits shown from those turned.
void Scene2_cafe2Manager::OnCreate() { ShowWheels(Wheels("solution"), num_text); }

void Scene2_cafe2Manager::OnStart() {
    for (engine::Obj o : {lockkey, menu, up_table, up_num}) o.Hide();
    // Emptied, the box stands open, as the room shows it.
    ShowIf(closelid, !Found(Items::SnowflakeKey));
    ShowIf(openlid, Found(Items::SnowflakeKey));
    // Has to agree with the two lid objects set above, as the lid helpers are handed this flag.
    lid_close = !Found(Items::SnowflakeKey);
    DestroyIf(item3, Found(Items::SnowflakeKey));
}

// Until the key is taken, leaving the panel also shuts the lid, so the box is found closed next
// time.
void Scene2_cafe2Manager::Close_uptable() {
    // The key taken, the box is left open: the room shows it so from now on.
    if (Found(Items::SnowflakeKey)) ClosePanel(up_table);
    else ClosePanelClosingLid(up_table, closelid, openlid, lid_close);
}

void Scene2_cafe2Manager::Onclick_closelid() {
    // Locked: the lid opens the dial instead.
    if (!G().open_table) {
        up_num.Show();
        return;
    }
    // The flag goes along by pointer, so the helper can change it together with the lid.
    OpenLid(closelid, openlid, &lid_close);
}

void Scene2_cafe2Manager::Onclick_openlid() { CloseLid(closelid, openlid, &lid_close); }

// Without the order slip the wheels don't turn; lockkey is passed for that case, and
// Onclick_lockkey puts it away.
void Scene2_cafe2Manager::onLever_inputBtn(int wheel) { StepWheel(Wheels("solution"), num_text, wheel, Found(Items::OrderSlip), lockkey); }

void Scene2_cafe2Manager::Onclick_lockkey() { HideWithClick(lockkey); }

std::vector<Lock> Scene2_cafe2Manager::Locks() const {
    // The number of wheels comes from num_text, so the solution needs as many digits as that list
    // has entries.
    return {Lock::Dial("solution", &Global::open_table, solution, num_text.size())
                .Inputs("onLever_inputBtn {i}").Enter("onLever_enter").Clue(solution_clue)};
}

void Scene2_cafe2Manager::onLever_enter() {
    EnterDial(
        num_text, solution, &Global::open_table,
        [this] {
            // The right number opens the lid at once, without another tap. OpenLid isn't used
            // here, so lid_close is set by hand.
            up_num.Hide();
            closelid.Hide();
            openlid.Show();
            lid_close = false;
        },
        Items::OrderSlip);
}

namespace {
const bool registered = engine::Script<Scene2_cafe2Manager>()
                            .Field("solution", &Scene2_cafe2Manager::solution)
                            .Field("solution_clue", &Scene2_cafe2Manager::solution_clue)
                            .Field("num_text", &Scene2_cafe2Manager::num_text)
                            .Field("lockkey", &Scene2_cafe2Manager::lockkey)
                            .Field("menu", &Scene2_cafe2Manager::menu)
                            .Field("up_table", &Scene2_cafe2Manager::up_table)
                            .Field("up_num", &Scene2_cafe2Manager::up_num)
                            .Field("closelid", &Scene2_cafe2Manager::closelid)
                            .Field("openlid", &Scene2_cafe2Manager::openlid)
                            .Field("item3", &Scene2_cafe2Manager::item3)
                            .Field("lid_close", &Scene2_cafe2Manager::lid_close)
                            .Handler("Close_uptable", &Scene2_cafe2Manager::Close_uptable)
                            .Handler("Onclick_closelid", &Scene2_cafe2Manager::Onclick_closelid)
                            .Handler("Onclick_openlid", &Scene2_cafe2Manager::Onclick_openlid)
                            .Handler("onLever_inputBtn", &Scene2_cafe2Manager::onLever_inputBtn)
                            .Handler("Onclick_lockkey", &Scene2_cafe2Manager::Onclick_lockkey)
                            .Handler("onLever_enter", &Scene2_cafe2Manager::onLever_enter)
                            .Register();
}
