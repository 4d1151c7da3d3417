/*
 * Runs a room with a keypad, a board of five three-way tiles and a lever. Handlers change what is
 * visible and record success in Global flags, and OnStart rebuilds the same picture from those
 * flags on a later visit. The keypad's entry lives in the display text itself, with num_counter as
 * the write position. OnCreate has to read that text before OnStart can replace it with the word
 * of success, because clearing the display and sizing the keypad lock both depend on it.
 */
#include "locations/area4/Scene4_room1Manager.h"

#include "state/Items.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "state/Global.h"

namespace {
// A letter's position here is the tile number, so the order must match the rows built in Row().
const char* const kGroups = "abcde";
// The order must match the columns in Row(): state 0 is ka, 1 is ta, 2 is hi.
const std::vector<std::string> kSyllables = {"ka", "ta", "hi"};
}

// Pairs each tile's objects with the address of its answer string, so the shared row helpers work
// on this object's own members. For example, row 2, column 1 is c_ta, and its answer is c_answer.
LocationScript::SelectorRow Scene4_room1Manager::Row() {
    return {{{a_ka, a_ta, a_hi}, {b_ka, b_ta, b_hi}, {c_ka, c_ta, c_hi}, {d_ka, d_ta, d_hi}, {e_ka, e_ta, e_hi}},
            {&a_answer, &b_answer, &c_answer, &d_answer, &e_answer}};
}

std::string Scene4_room1Manager::Display() const {
    auto* t = numText.GetComponent<engine::Text>();
    // The English field: keys edit it one character a key, and a Japanese word is not one
    // character a byte.
    return t ? t->text : std::string();
}

// Leaving out the second text empties the Japanese one, so digits are never left paired with an
// earlier word.
void Scene4_room1Manager::SetDisplay(const std::string& text, const std::string& ja) {
    if (auto* t = numText.GetComponent<engine::Text>()) {
        t->SetText(text);
        t->ja = ja;
    }
}

void Scene4_room1Manager::OnCreate() {
    num_counter = 0;
    // Kept as the cleared state that btnC restores.
    default_string = Display();
}

// The lever has three states here: no handle placed, placed but not pulled, and pulled. The last
// needs both the used item and lever_ok.
void Scene4_room1Manager::OnStart() {
    Global& g = G();
    for (engine::Obj o : {pc, up_lever, open_file}) o.Hide();
    ShowIf(open_pc, g.pcnum_ok);
    if (g.pcnum_ok) SetDisplay(kOpenText, kOpenJa);
    bool placed = Used(Items::LeverHandle);
    bool pulled = placed && g.lever_ok;
    for (engine::Obj o : {lever1, lever1_s}) {
        // A pulled lever never goes back, so its first pair of objects is destroyed; before that
        // they are only shown or hidden.
        if (pulled) o.Destroy();
        else ShowIf(o, placed);
    }
    ShowIf(lever2, pulled);
    ShowIf(lever2_s, pulled);
    DestroyIfElseShow(wall, pulled);
    // The shelf has one look at a time: with the lever pulled, book1 shows until push_bookbutton
    // is set, then book2 takes its place.
    ShowIf(book1, pulled && !g.push_bookbutton);
    ShowIf(book2, g.push_bookbutton);
    // Once solved, every tile stays on its answer.
    RowRestore(Row(), kSyllables, tiles_solution, g.hanamaru);
    ShowIf(maru, g.hanamaru);
}

// Overwrites one character of the display and moves on. With "0000" shown and num_counter at 1,
// key "7" gives "0700" and the counter becomes 2.
void Scene4_room1Manager::numBtn(const std::string& num) {
    // Once open the display keeps its word: a key would write into it.
    if (G().pcnum_ok) {
        Ignored();
        return;
    }
    Click();
    std::string shown = Display();
    // A full display takes no more keys until btnC resets the counter. An empty display, as when
    // there is no Text component, stops here too, and so does a key that passes no character.
    if (num.empty() || num_counter < 0 || num_counter >= static_cast<int>(shown.size())) return;
    engine::Log::Debug(shown);
    for (char c : shown) engine::Log::Debug(std::string(1, c));
    // One character per key: the display keeps its length whatever the key passes.
    shown[static_cast<size_t>(num_counter)] = num[0];
    SetDisplay(shown);
    ++num_counter;
}

void Scene4_room1Manager::btnC() {
    if (G().pcnum_ok) {
        Ignored();
        return;
    }
    // There is no return here on purpose of the counter: typing the template's own characters
    // leaves the text equal to default_string while num_counter has moved, so the reset below must
    // still run.
    if (Display() == default_string) Ignored();
    SetDisplay(default_string);
    num_counter = 0;
}

void Scene4_room1Manager::btnE() {
    if (G().pcnum_ok) {
        Ignored();
        return;
    }
    // The whole text is compared, so a partly typed number fails with the template's remaining
    // characters in it.
    if (Display() != keypad_solution) {
        Click();
        WrongEntry();
        // pcnum_ok is still false at this point, so btnC gets past its own check and clears the
        // entry.
        btnC();
        return;
    }
    // The callback makes the changes that OnStart makes from pcnum_ok; keep the two in step.
    Solve(&Global::pcnum_ok, [this] {
        SetDisplay(kOpenText, kOpenJa);
        open_pc.Show();
    });
}

void Scene4_room1Manager::FileButton() {
    Click();
    open_file.Show();
}

// Expects tile 0 to 4 and clicked 0 to 2, the positions within kGroups and kSyllables.
void Scene4_room1Manager::Step(int tile, size_t clicked) {
    if (G().hanamaru) {
        Ignored();
        return;
    }
    RowStep(Row(), kSyllables, static_cast<size_t>(tile), clicked);
}

// SelectorInput fills group and state from the button's text; when it returns false, no tile
// moves. Tile c with ta comes out as group 2, state 1.
void Scene4_room1Manager::Turn(const std::string& which) {
    size_t group = 0, state = 0;
    if (SelectorInput(which, kGroups, kSyllables, group, state)) Step(static_cast<int>(group), state);
}

std::vector<Lock> Scene4_room1Manager::Locks() const {
    // The display keeps the template's length, one character a key.
    size_t keys = (default_string.empty() ? Display() : default_string).size();
    // The handler names in these strings must match the ones registered below, and the 5 must
    // match the number of rows in Row().
    return {Lock::Keypad("keypad_solution", &Global::pcnum_ok, keypad_solution, "0123456789", keys)
                .Inputs("numBtn {s}").Enter("btnE").Clue(keypad_solution_clue),
            Lock::Selectors("tiles_solution", &Global::hanamaru, tiles_solution, kSyllables, 5)
                .Inputs("Turn {g} {s}").Enter("OkButton").Groups(kGroups).Clue(tiles_solution_clue)};
}

void Scene4_room1Manager::OkButton() {
    if (G().hanamaru) {
        Ignored();
        return;
    }
    // hanamaru matters beyond this room: Scene4_room2Manager passes it on when its green box is
    // pressed.
    EnterRow(Row(), tiles_solution, &Global::hanamaru, [this] { maru.Show(); });
}

// Only the first lever state appears here; lever_ok is left for Onclick_lever1 to set.
void Scene4_room1Manager::UseItem21() {
    UseSelected(Items::LeverHandle, [this] {
        lever1.Show();
        lever1_s.Show();
    });
}

// Produces the pulled state that OnStart restores from lever_ok, so a change to either needs the
// same change in the other.
void Scene4_room1Manager::Onclick_lever1() {
    Solve(&Global::lever_ok, [this] {
        lever1.Destroy();
        lever1_s.Destroy();
        wall.Destroy();
        book1.Show();
        book2.Hide();
        lever2.Show();
        lever2_s.Show();
    });
}

namespace {
using M = Scene4_room1Manager;
// Initialising this constant performs the registration, which is why nothing else needs to refer
// to it. The member pointers are formed outside the class, so each member listed must be public.
const bool registered = engine::Script<M>()
                            .Handler("Turn", &Scene4_room1Manager::Turn)
                            .Field("numText", &M::numText)
                            .Field("keypad_solution", &M::keypad_solution)
                            .Field("keypad_solution_clue", &M::keypad_solution_clue)
                            .Field("tiles_solution", &M::tiles_solution)
                            .Field("tiles_solution_clue", &M::tiles_solution_clue)
                            .Field("pc", &M::pc)
                            .Field("open_pc", &M::open_pc)
                            .Field("open_file", &M::open_file)
                            .Field("maru", &M::maru)
                            .Field("up_lever", &M::up_lever)
                            .Field("lever1", &M::lever1)
                            .Field("lever2", &M::lever2)
                            .Field("lever1_s", &M::lever1_s)
                            .Field("lever2_s", &M::lever2_s)
                            .Field("book1", &M::book1)
                            .Field("book2", &M::book2)
                            .Field("wall", &M::wall)
                            .Field("a_ka", &M::a_ka)
                            .Field("a_ta", &M::a_ta)
                            .Field("a_hi", &M::a_hi)
                            .Field("a_answer", &M::a_answer)
                            .Field("b_ka", &M::b_ka)
                            .Field("b_ta", &M::b_ta)
                            .Field("b_hi", &M::b_hi)
                            .Field("b_answer", &M::b_answer)
                            .Field("c_ka", &M::c_ka)
                            .Field("c_ta", &M::c_ta)
                            .Field("c_hi", &M::c_hi)
                            .Field("c_answer", &M::c_answer)
                            .Field("d_ka", &M::d_ka)
                            .Field("d_ta", &M::d_ta)
                            .Field("d_hi", &M::d_hi)
                            .Field("d_answer", &M::d_answer)
                            .Field("e_ka", &M::e_ka)
                            .Field("e_ta", &M::e_ta)
                            .Field("e_hi", &M::e_hi)
                            .Field("e_answer", &M::e_answer)
                            .Handler("numBtn", &M::numBtn)
                            .Handler("btnC", &M::btnC)
                            .Handler("btnE", &M::btnE)
                            .Handler("FileButton", &M::FileButton)
                            .Handler("OkButton", &M::OkButton)
                            .Handler("UseItem21", &M::UseItem21)
                            .Handler("Onclick_lever1", &M::Onclick_lever1)
                            .Register();
}
