#include "locations/area1_2/Scene2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
const std::vector<std::string> kLetters = {"g", "b", "r", "w", "y"};
}

LocationScript::SelectorRow Scene2Manager::Row() {
    return {{{a_g, a_b, a_r, a_w, a_y}, {b_g, b_b, b_r, b_w, b_y}, {c_g, c_b, c_r, c_w, c_y}, {d_g, d_b, d_r, d_w, d_y}},
            {&a_answer, &b_answer, &c_answer, &d_answer}};
}

void Scene2Manager::Step(char group, size_t clicked) { RowStep(Row(), kLetters, static_cast<size_t>(group - 'a'), clicked); }

void Scene2Manager::OnStart() {
    for (engine::Obj o : {up_shop, up_door, up_pond, pondcom}) o.Hide();
    DestroyIfElseShow(closedoor, G().open_cafe);
    DestroyIfElseShow(doorbutton, G().open_cafe);
    RowRestore(Row(), kLetters, solution, false);
    DestroyIf(item0, Found(Items::Carrot));
    DestroyIf(item14, Found(Items::FishCoin));
}

void Scene2Manager::ShopButton() { OpenPanel(up_shop, !Found(Items::Carrot)); }
void Scene2Manager::OnGetItem0() { Pickup(Items::Carrot, item0); }
void Scene2Manager::DoorButton() { OpenPanel(up_door, !G().open_cafe); }
void Scene2Manager::PondButton() { OpenPanel(up_pond, !Found(Items::FishCoin)); }

std::vector<Lock> Scene2Manager::Locks() const {
    return {Lock::Selectors("solution", &Global::open_cafe, solution, kLetters, 4)
                .Inputs("Onclick_{g}{s}").Enter("OkButton").Groups("abcd").Clue(solution_clue)};
}

void Scene2Manager::OkButton() {
    EnterRow(Row(), solution, &Global::open_cafe, [this] {
        closedoor.Destroy();
        doorbutton.Destroy();
        up_door.Hide();
    });
}

void Scene2Manager::Onclick_item14() {
    if (Selected(Items::Magnet) || Selected(Items::Twine)) {
        ShowComment(pondcom);
        return;
    }
    if (!Selected(Items::MagnetOnString)) {
        MissedItem();
        return;
    }
    GetItem(Items::FishCoin);
    SpendItem(Items::MagnetOnString);
    item14.Destroy();
}

void Scene2Manager::Onclick_ag() { Step('a', 0); }
void Scene2Manager::Onclick_ab() { Step('a', 1); }
void Scene2Manager::Onclick_ar() { Step('a', 2); }
void Scene2Manager::Onclick_aw() { Step('a', 3); }
void Scene2Manager::Onclick_ay() { Step('a', 4); }
void Scene2Manager::Onclick_bg() { Step('b', 0); }
void Scene2Manager::Onclick_bb() { Step('b', 1); }
void Scene2Manager::Onclick_br() { Step('b', 2); }
void Scene2Manager::Onclick_bw() { Step('b', 3); }
void Scene2Manager::Onclick_by() { Step('b', 4); }
void Scene2Manager::Onclick_cg() { Step('c', 0); }
void Scene2Manager::Onclick_cb() { Step('c', 1); }
void Scene2Manager::Onclick_cr() { Step('c', 2); }
void Scene2Manager::Onclick_cw() { Step('c', 3); }
void Scene2Manager::Onclick_cy() { Step('c', 4); }
void Scene2Manager::Onclick_dg() { Step('d', 0); }
void Scene2Manager::Onclick_db() { Step('d', 1); }
void Scene2Manager::Onclick_dr() { Step('d', 2); }
void Scene2Manager::Onclick_dw() { Step('d', 3); }
void Scene2Manager::Onclick_dy() { Step('d', 4); }

namespace {
const bool registered = engine::Script<Scene2Manager>()
                            .Field("up_shop", &Scene2Manager::up_shop)
                            .Field("up_door", &Scene2Manager::up_door)
                            .Field("up_pond", &Scene2Manager::up_pond)
                            .Field("item0", &Scene2Manager::item0)
                            .Field("item14", &Scene2Manager::item14)
                            .Field("closedoor", &Scene2Manager::closedoor)
                            .Field("doorbutton", &Scene2Manager::doorbutton)
                            .Field("pondcom", &Scene2Manager::pondcom)
                            .Field("a_g", &Scene2Manager::a_g)
                            .Field("a_b", &Scene2Manager::a_b)
                            .Field("a_r", &Scene2Manager::a_r)
                            .Field("a_w", &Scene2Manager::a_w)
                            .Field("a_y", &Scene2Manager::a_y)
                            .Field("b_g", &Scene2Manager::b_g)
                            .Field("b_b", &Scene2Manager::b_b)
                            .Field("b_r", &Scene2Manager::b_r)
                            .Field("b_w", &Scene2Manager::b_w)
                            .Field("b_y", &Scene2Manager::b_y)
                            .Field("c_g", &Scene2Manager::c_g)
                            .Field("c_b", &Scene2Manager::c_b)
                            .Field("c_r", &Scene2Manager::c_r)
                            .Field("c_w", &Scene2Manager::c_w)
                            .Field("c_y", &Scene2Manager::c_y)
                            .Field("d_g", &Scene2Manager::d_g)
                            .Field("d_b", &Scene2Manager::d_b)
                            .Field("d_r", &Scene2Manager::d_r)
                            .Field("d_w", &Scene2Manager::d_w)
                            .Field("d_y", &Scene2Manager::d_y)
                            .Field("a_answer", &Scene2Manager::a_answer)
                            .Field("b_answer", &Scene2Manager::b_answer)
                            .Field("c_answer", &Scene2Manager::c_answer)
                            .Field("d_answer", &Scene2Manager::d_answer)
                            .Field("solution", &Scene2Manager::solution)
                            .Field("solution_clue", &Scene2Manager::solution_clue)
                            .Handler("ShopButton", &Scene2Manager::ShopButton)
                            .Handler("OnGetItem0", &Scene2Manager::OnGetItem0)
                            .Handler("DoorButton", &Scene2Manager::DoorButton)
                            .Handler("PondButton", &Scene2Manager::PondButton)
                            .Handler("OkButton", &Scene2Manager::OkButton)
                            .Handler("Onclick_item14", &Scene2Manager::Onclick_item14)
                            .Handler("Onclick_ag", &Scene2Manager::Onclick_ag)
                            .Handler("Onclick_ab", &Scene2Manager::Onclick_ab)
                            .Handler("Onclick_ar", &Scene2Manager::Onclick_ar)
                            .Handler("Onclick_aw", &Scene2Manager::Onclick_aw)
                            .Handler("Onclick_ay", &Scene2Manager::Onclick_ay)
                            .Handler("Onclick_bg", &Scene2Manager::Onclick_bg)
                            .Handler("Onclick_bb", &Scene2Manager::Onclick_bb)
                            .Handler("Onclick_br", &Scene2Manager::Onclick_br)
                            .Handler("Onclick_bw", &Scene2Manager::Onclick_bw)
                            .Handler("Onclick_by", &Scene2Manager::Onclick_by)
                            .Handler("Onclick_cg", &Scene2Manager::Onclick_cg)
                            .Handler("Onclick_cb", &Scene2Manager::Onclick_cb)
                            .Handler("Onclick_cr", &Scene2Manager::Onclick_cr)
                            .Handler("Onclick_cw", &Scene2Manager::Onclick_cw)
                            .Handler("Onclick_cy", &Scene2Manager::Onclick_cy)
                            .Handler("Onclick_dg", &Scene2Manager::Onclick_dg)
                            .Handler("Onclick_db", &Scene2Manager::Onclick_db)
                            .Handler("Onclick_dr", &Scene2Manager::Onclick_dr)
                            .Handler("Onclick_dw", &Scene2Manager::Onclick_dw)
                            .Handler("Onclick_dy", &Scene2Manager::Onclick_dy)
                            .Register();
}
