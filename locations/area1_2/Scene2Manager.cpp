/*
 * Drives a row of four colour selectors that lock a door, and a pickup that needs a tool. Turn
 * steps one group, OkButton enters the whole row against the solution, and open_cafe records the
 * success, which OnStart reads back to leave out the door and its button. Turn, OnStart and
 * OkButton share the table from Row, while Locks describes the same lock by its groups and
 * letters.
 */
#include "locations/area1_2/Scene2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
// Positions here match the rows in Row, so the two must change together: group 2 is "c", and its
// state 1 is "b", which is c_b.
const char* const kGroups = "abcd";
// Same order as the objects within each row of Row; a letter moved here alone would light the
// wrong lamp.
const std::vector<std::string> kLetters = {"g", "b", "r", "w", "y"};
}

// The answers go in as pointers to this script's own strings, so the helpers can write to them and
// the row must not outlive the script.
LocationScript::SelectorRow Scene2Manager::Row() {
    return {{{a_g, a_b, a_r, a_w, a_y}, {b_g, b_b, b_r, b_w, b_y}, {c_g, c_b, c_r, c_w, c_y}, {d_g, d_b, d_r, d_w, d_y}},
            {&a_answer, &b_answer, &c_answer, &d_answer}};
}

void Scene2Manager::Turn(const std::string& which) {
    size_t group = 0, state = 0;
    // "b r" gives group 1 and state 2. When SelectorInput returns false, the row is left alone.
    if (SelectorInput(which, kGroups, kLetters, group, state)) RowStep(Row(), kLetters, group, state);
}

void Scene2Manager::OnStart() {
    for (engine::Obj o : {up_shop, up_door, up_pond, pondcom}) o.Hide();
    DestroyIfElseShow(closedoor, G().open_cafe);
    DestroyIfElseShow(doorbutton, G().open_cafe);
    RowRestore(Row(), kLetters, solution, false);
    DestroyIf(item0, Found(Items::Carrot));
    DestroyIf(item14, Found(Items::FishCoin));
}

std::vector<Lock> Scene2Manager::Locks() const {
    // The 4 is the number of groups and has to agree with kGroups and Row. The input pattern gives
    // the form that Turn reads, such as "Turn a g".
    return {Lock::Selectors("solution", &Global::open_cafe, solution, kLetters, 4)
                .Inputs("Turn {g} {s}").Enter("OkButton").Groups(kGroups).Clue(solution_clue)};
}

void Scene2Manager::OkButton() {
    // On success the callback brings the scene to the state that OnStart builds from open_cafe, so
    // the door is gone both now and on later visits.
    EnterRow(Row(), solution, &Global::open_cafe, [this] {
        closedoor.Destroy();
        doorbutton.Destroy();
        up_door.Hide();
    });
}

void Scene2Manager::Onclick_item14() {
    // The magnet or the twine alone is half of the right tool, so it gets a comment from the pond
    // instead of a plain miss.
    if (Selected(Items::Magnet) || Selected(Items::Twine)) {
        ShowComment(pondcom);
        return;
    }
    // Covers a wrong item as well as no selection at all.
    if (!Selected(Items::MagnetOnString)) {
        MissedItem();
        return;
    }
    GetItem(Items::FishCoin);
    SpendItem(Items::MagnetOnString);
    // OnStart does the same from Found(FishCoin), so the coin doesn't come back.
    item14.Destroy();
}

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
                            .Handler("OkButton", &Scene2Manager::OkButton)
                            .Handler("Turn", &Scene2Manager::Turn)
                            .Handler("Onclick_item14", &Scene2Manager::Onclick_item14)
                            .Register();
}
