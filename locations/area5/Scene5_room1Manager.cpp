/*
 * Runs a room with two press locks, a gem box and a character that the second lock wakes. OnStart
 * rebuilds the view from saved flags and item status, so the objects match the progress made so
 * far. PressWall and Ring hand each press to PressButton with a callback that makes the same swap
 * OnStart would make from the saved flag. UseItem takes gems while the lid is open, and the second
 * gem brings out item33. Onclick_quova then sets quovacom_ok, which also decides the door in room
 * 4.
 */
#include "locations/area5/Scene5_room1Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "audio/AudioManager.h"
#include "state/Global.h"

void Scene5_room1Manager::OnStart() {
    up_table.Hide();
    lockkey.Hide();
    closelid.Show();
    openlid.Hide();
    // The lid's position is not restored from the save: each start begins with the lid shut, so
    // this flag has to agree with closelid shown and openlid hidden above.
    lid_open = false;
    DestroyIfElseShow(wall1, G().open_s5shelf);
    ShowIf(wall2, G().open_s5shelf);
    // Once it has spoken Quova is on its way home: it sleeps there, not here.
    ShowIf(quova, G().bell_ok && !G().quovacom_ok);
    quova_com.Hide();
    ShowIf(red, Used(Items::RedGem));
    ShowIf(blue, Used(Items::BlueGem));
    // The pickup depends on both gems being used, the same condition PlaceGem reaches one gem at a
    // time.
    RestoreRevealedPickup(Items::PurpleGem, item33, AllUsed({Items::RedGem, Items::BlueGem}));
    DestroyIf(item28, Found(Items::RedGem));
    DestroyIf(item29, Found(Items::Hammer));
}

void Scene5_room1Manager::Close_uptable() {
    // The helper works with a flag that is true when shut, while lid_open is true when open. The
    // value is inverted into a local for the call and inverted back afterwards, so lid_open
    // follows whatever the helper did.
    bool closed = !lid_open;
    ClosePanelClosingLid(up_table, closelid, openlid, closed);
    lid_open = !closed;
}

std::vector<Lock> Scene5_room1Manager::Locks() const {
    // The input texts repeat the handler names registered at the end of the file, so renaming
    // PressWall or Ring means changing both places.
    return {Lock::Presses("wall_solution", &Global::open_s5shelf, wall_solution, {"a", "b", "c", "d"})
                .Inputs("PressWall {s}").Clue(wall_solution_clue),
            Lock::Presses("bell_solution", &Global::bell_ok, bell_solution, {"aka", "ao", "kuro"})
                .Inputs("Ring {s}").Clue(bell_solution_clue)};
}

// --- the wall
void Scene5_room1Manager::PressWall(const std::string& letter) {
    // Finding the remote is passed in as a condition on the press, whereas Ring passes plain true
    // because the bells need no item.
    PressButton({wall_answer, wall_solution, &Global::open_s5shelf, Found(Items::Remote), lockkey}, letter, [this] {
        wall1.Destroy();
        wall2.Show();
    });
}

// --- the gem box
void Scene5_room1Manager::Onclick_closelid() {
    OpenLid(closelid, openlid);
    lid_open = true;
}

void Scene5_room1Manager::Onclick_openlid() {
    CloseLid(closelid, openlid);
    lid_open = false;
}

// Tries one gem and returns whether it was placed. The reveal looks at the other gem's status:
// with red already used, placing blue shows item33; with neither used before, the first gem shows
// just itself. Either order therefore works.
bool Scene5_room1Manager::PlaceGem(int gem, engine::Obj shown, int otherGem) {
    return UseSelected(gem, [this, shown, otherGem] {
        shown.Show();
        if (Used(otherGem)) item33.Show();
    });
}

void Scene5_room1Manager::UseItem() {
    // The gems go inside the box, so a shut lid ignores the selected item.
    if (!lid_open) return;
    // Red is tried only when blue was not placed, so one click places at most one gem.
    if (!PlaceGem(Items::BlueGem, blue, Items::RedGem)) PlaceGem(Items::RedGem, red, Items::BlueGem);
}

// --- the bells
void Scene5_room1Manager::Ring(const std::string& bell) {
    PressButton({bell_answer, bell_solution, &Global::bell_ok, true, {}, Sfx::Bell}, bell, [this] {
        // The table panel is put away first so the room, with Quova now in it, is what the player
        // sees.
        up_table.Hide();
        quova.Show();
    });
}

// --- Quova
void Scene5_room1Manager::Onclick_quova() {
    ShowComment(quova_com);
    // The comment can be shown again on later clicks, but the flag is set and saved once.
    if (G().quovacom_ok) return;
    G().quovacom_ok = true;
    G().OnSave();
}

// Quova goes on ahead through room 4's door as the bubble goes.
void Scene5_room1Manager::Onclick_quovacom() {
    quova_com.Hide();
    // Without the flag, closing the bubble leaves Quova in place. With it, OnStart keeps Quova
    // hidden on the next visit too.
    if (G().quovacom_ok) quova.Hide();
}

namespace {
const bool registered = engine::Script<Scene5_room1Manager>()
                            .Handler("Ring", &Scene5_room1Manager::Ring)
                            .Handler("PressWall", &Scene5_room1Manager::PressWall)
                            .Field("wall_solution", &Scene5_room1Manager::wall_solution)
                            .Field("wall_solution_clue", &Scene5_room1Manager::wall_solution_clue)
                            .Field("bell_solution", &Scene5_room1Manager::bell_solution)
                            .Field("bell_solution_clue", &Scene5_room1Manager::bell_solution_clue)
                            .Field("wall1", &Scene5_room1Manager::wall1)
                            .Field("wall2", &Scene5_room1Manager::wall2)
                            .Field("up_table", &Scene5_room1Manager::up_table)
                            .Field("item28", &Scene5_room1Manager::item28)
                            .Field("item29", &Scene5_room1Manager::item29)
                            .Field("wall_answer", &Scene5_room1Manager::wall_answer)
                            .Field("lockkey", &Scene5_room1Manager::lockkey)
                            .Field("closelid", &Scene5_room1Manager::closelid)
                            .Field("openlid", &Scene5_room1Manager::openlid)
                            .Field("lid_open", &Scene5_room1Manager::lid_open)
                            .Field("red", &Scene5_room1Manager::red)
                            .Field("blue", &Scene5_room1Manager::blue)
                            .Field("bell_answer", &Scene5_room1Manager::bell_answer)
                            .Field("item33", &Scene5_room1Manager::item33)
                            .Field("quova", &Scene5_room1Manager::quova)
                            .Field("quova_com", &Scene5_room1Manager::quova_com)
                            .Handler("Close_uptable", &Scene5_room1Manager::Close_uptable)
                            .Handler("Onclick_closelid", &Scene5_room1Manager::Onclick_closelid)
                            .Handler("Onclick_openlid", &Scene5_room1Manager::Onclick_openlid)
                            .Handler("UseItem", &Scene5_room1Manager::UseItem)
                            .Handler("Onclick_quova", &Scene5_room1Manager::Onclick_quova)
                            .Handler("Onclick_quovacom", &Scene5_room1Manager::Onclick_quovacom)
                            .Register();
}
