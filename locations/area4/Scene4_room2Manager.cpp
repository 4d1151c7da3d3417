/*
 * Runs a floor hatch locked by four gem sockets, a wine object with two views, and a box opened by
 * pressing syllables. Socket clicks go from Turn through Step to the shared row helpers, and
 * OkButton checks the row. open_s4floor and open_greenbox record what is solved, while the hatch
 * lid itself starts closed at each OnStart and can then be reopened freely. The box also depends
 * on hanamaru, which Scene4_room1Manager sets.
 */
#include "locations/area4/Scene4_room2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
// Socket numbers follow this order, as do the rows in Row() and the entries of compass_solution: n
// is 0, e is 1, s is 2, w is 3.
const char* const kGroups = "nesw";
// The empty socket, as its buttons name it.
const char* const kEmpty = "dummy";
// "d" is the empty socket.
const std::vector<std::string> kStates = {"d", "r", "w", "b", "y"};
}  // namespace

// Columns follow kStates, with the empty socket first. The first letter of a name is the socket
// and the second the gem, so w_w is row 3, column 2.
LocationScript::SelectorRow Scene4_room2Manager::Row() {
    return {{{n_dummy, n_r, n_w, n_b, n_y}, {e_dummy, e_r, e_w, e_b, e_y}, {s_dummy, s_r, s_w, s_b, s_y},
             {w_dummy, w_r, w_w, w_b, w_y}},
            {&n_answer, &e_answer, &s_answer, &w_answer}};
}

void Scene4_room2Manager::OnStart() {
    Global& g = G();
    up_floor.Hide();
    up_table.Hide();
    wine1.Show();
    wine2.Hide();
    closelid.Show();
    openlid.Hide();
    // Has to agree with the two lid objects set just above, since the lid helpers receive all
    // three together.
    lid_close = true;
    lockkey.Hide();
    // With open_s4floor set, the sockets are restored from the solution, not from what was last
    // entered.
    RowRestore(Row(), kStates, compass_solution, g.open_s4floor);
    DestroyIfElseShow(close_glid, g.open_greenbox);
    ShowIf(open_glid, g.open_greenbox);
    // The string is the name that Locks() gives the green box's lock, so the two must stay the
    // same.
    RestoreSolvedRow("greenbox_solution", up_table);
    // Items already found are removed so that they cannot be picked up twice.
    DestroyIf(item20, Found(Items::SunMedal));
    DestroyIf(item21, Found(Items::LeverHandle));
}

// Takes the lid's objects and flag as well, because the lid must not stay open behind a closed
// panel.
void Scene4_room2Manager::Close_upfloor() { ClosePanelClosingLid(up_floor, closelid, openlid, lid_close); }

void Scene4_room2Manager::Step(int socket, size_t clicked) {
    // Once the hatch is solved the sockets keep their gems.
    if (G().open_s4floor && kStates[clicked] == Gem(socket)) {
        Ignored();
        return;
    }
    RowStep(Row(), kStates, static_cast<size_t>(socket), clicked);
}

void Scene4_room2Manager::Turn(const std::string& which) {
    size_t group = 0, state = 0;
    // kEmpty is passed because the buttons call state 0 "dummy", while the solution writes it as
    // "d".
    if (SelectorInput(which, kGroups, kStates, group, state, kEmpty)) Step(static_cast<int>(group), state);
}

std::vector<Lock> Scene4_room2Manager::Locks() const {
    // FirstNamed carries the same alias that Turn accepts. The green box's lock has no Enter
    // handler, as its presses are the whole input.
    return {Lock::Selectors("compass_solution", &Global::open_s4floor, compass_solution, kStates, 4)
                .Inputs("Turn {g} {s}").Enter("OkButton").Groups(kGroups).FirstNamed(kEmpty).Clue(compass_solution_clue),
            Lock::Presses("greenbox_solution", &Global::open_greenbox, greenbox_solution, {"ta", "hi"})
                .Inputs("PushGreenBox {s}").Clue(greenbox_solution_clue)};
}

// The solution's gem for the socket; the empty socket where the solution is short.
const std::string& Scene4_room2Manager::Gem(int socket) const {
    // Both results refer to strings that outlive the call, so returning a reference works. With
    // three entries in the solution, socket 3 gives "d"; a negative socket becomes a huge number
    // in the cast and gives "d" too.
    return static_cast<size_t>(socket) < compass_solution.size() ? compass_solution[socket] : kStates[0];
}

void Scene4_room2Manager::OkButton() {
    if (G().open_s4floor) {
        Ignored();
        return;
    }
    // A right answer opens the lid at once. The callback swaps the objects and the flag together
    // so that a later click on the lid finds them consistent.
    EnterRow(Row(), compass_solution, &Global::open_s4floor, [this] {
        closelid.Hide();
        openlid.Show();
        lid_close = false;
    });
}

// Once open_s4floor is set the lid opens without the sockets being entered again, which is how it
// is reopened on later visits.
void Scene4_room2Manager::Onclick_closelid() {
    if (!G().open_s4floor) {
        Ignored();
        return;
    }
    OpenLid(closelid, openlid, &lid_close);
}

void Scene4_room2Manager::Onclick_openlid() { CloseLid(closelid, openlid, &lid_close); }
// The two views of the wine object reuse the lid helpers; no flag is passed because nothing here
// needs to know which view is showing.
void Scene4_room2Manager::Onclick_wine1() { OpenLid(wine1, wine2); }
void Scene4_room2Manager::Onclick_wine2() { CloseLid(wine1, wine2); }

void Scene4_room2Manager::PushGreenBox(const std::string& syllable) {
    if (G().open_greenbox) {
        Ignored();
        return;
    }
    // green_answer is the member that carries the entry from one press to the next. hanamaru is
    // read afresh on each press, so solving the study's board takes effect without reloading this
    // room.
    PressButton({green_answer, greenbox_solution, &Global::open_greenbox, G().hanamaru, lockkey}, syllable, [this] {
        close_glid.Destroy();
        open_glid.Show();
    });
}

namespace {
using M = Scene4_room2Manager;
const bool registered = engine::Script<M>()
                            .Handler("Turn", &Scene4_room2Manager::Turn)
                            .Handler("PushGreenBox", &Scene4_room2Manager::PushGreenBox)
                            .Field("compass_solution", &M::compass_solution)
                            .Field("compass_solution_clue", &M::compass_solution_clue)
                            .Field("greenbox_solution", &M::greenbox_solution)
                            .Field("greenbox_solution_clue", &M::greenbox_solution_clue)
                            .Field("up_floor", &M::up_floor)
                            .Field("closelid", &M::closelid)
                            .Field("openlid", &M::openlid)
                            .Field("lid_close", &M::lid_close)
                            .Field("wine1", &M::wine1)
                            .Field("wine2", &M::wine2)
                            .Field("item20", &M::item20)
                            .Field("up_table", &M::up_table)
                            .Field("close_glid", &M::close_glid)
                            .Field("open_glid", &M::open_glid)
                            .Field("item21", &M::item21)
                            .Field("green_answer", &M::green_answer)
                            .Field("lockkey", &M::lockkey)
                            .Field("n_dummy", &M::n_dummy)
                            .Field("n_r", &M::n_r)
                            .Field("n_w", &M::n_w)
                            .Field("n_b", &M::n_b)
                            .Field("n_y", &M::n_y)
                            .Field("n_answer", &M::n_answer)
                            .Field("e_dummy", &M::e_dummy)
                            .Field("e_r", &M::e_r)
                            .Field("e_w", &M::e_w)
                            .Field("e_b", &M::e_b)
                            .Field("e_y", &M::e_y)
                            .Field("e_answer", &M::e_answer)
                            .Field("s_dummy", &M::s_dummy)
                            .Field("s_r", &M::s_r)
                            .Field("s_w", &M::s_w)
                            .Field("s_b", &M::s_b)
                            .Field("s_y", &M::s_y)
                            .Field("s_answer", &M::s_answer)
                            .Field("w_dummy", &M::w_dummy)
                            .Field("w_r", &M::w_r)
                            .Field("w_w", &M::w_w)
                            .Field("w_b", &M::w_b)
                            .Field("w_y", &M::w_y)
                            .Field("w_answer", &M::w_answer)
                            .Handler("Close_upfloor", &M::Close_upfloor)
                            .Handler("OkButton", &M::OkButton)
                            .Handler("Onclick_closelid", &M::Onclick_closelid)
                            .Handler("Onclick_openlid", &M::Onclick_openlid)
                            .Handler("Onclick_wine1", &M::Onclick_wine1)
                            .Handler("Onclick_wine2", &M::Onclick_wine2)
                            .Register();
}
