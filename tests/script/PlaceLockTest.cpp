// Locks their templates declare: each kind plays through the real input path on a copied
// data folder with no rebuild, is restored from its flag, and the checker names the file
// and object of each way such a lock or its flag can be wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DataCopy.h"

namespace {

// A way from the park to a place of the copy's.
void AddWayFromThePark(const DataCopy& data, const std::string& place) {
    // At the end of the park's list, above its background.
    std::ifstream in(data.Path("GameScenes/park.yaml"));
    // The whole park file is read and written back with one entry more. The added text starts with
    // a line break, so it is a list item of its own even if the file does not end in one, and its
    // two-space indent puts it among the park's top-level children.
    std::stringstream park;
    park << in.rdbuf();
    data.Write("GameScenes/park.yaml", park.str() + "\n  - name: Goto" + place +
                                           "\n    rect: [20, 1357, 126, 126]\n    button: MoveMethod.Go " + place + "\n");
}

// A close-up holding a lock and its buttons.
std::string CloseUp(const std::string& name, const std::string& lock, const std::string& buttons) {
    // The close-up starts inactive, so a script has to open it with Panels.Open before it can tap
    // anything inside. The lock text must be indented by six spaces to fall under PlaceLock, and
    // the buttons text by six as list items under children.
    return "  - name: " + name + "\n    active: false\n    fill: true\n    PlaceLock:\n" + lock + "    children:\n" + buttons +
           "      - name: close_" + name + "\n        rect: [900, 300, 126, 126]\n        button: Panels.Close " + name + "\n";
}

// Buttons side by side in a close-up, so none covers another; labels in a row below them.
std::string Button(const std::string& name, const std::string& binding) {
    // The counter lives on across calls and gives x = 40, 190, 340, 490, 640, 790, then 40 again.
    // With a width of 130 that leaves gaps of 20. A close-up may hold six of these at most; a
    // seventh would cover the first. The operands of + may be evaluated in another order than
    // written, so a name is not tied to a column.
    static int n = 0;
    std::string x = std::to_string(40 + 150 * (n++ % 6));
    return "      - name: " + name + "\n        rect: [" + x + ", 500, 130, 130]\n        button: " + binding + "\n";
}

// Pictures share one rectangle, so two in a close-up lie on top of each other and are told apart
// by which is active. An inactive one waits for a lock to show it.
std::string Picture(const std::string& name, bool active = true) {
    return "      - name: " + name + "\n" + (active ? "" : "        active: false\n") +
           "        rect: [40, 1000, 300, 130]\n        image: {color: \"#EEEEEE\"}\n";
}

// Counts apart from Button, so labels and buttons need not line up in columns.
std::string Label(const std::string& name, const std::string& text) {
    static int n = 0;
    std::string x = std::to_string(40 + 150 * (n++ % 6));
    return "      - name: " + name + "\n        rect: [" + x + ", 800, 130, 130]\n        text: {text: \"" + text + "\", size: 48}\n";
}

// The children list is left open at its end so that the tests can append to it. The note is the
// object the locks' clues point at, and it spells the solutions of the three locks in the first
// test.
const char* kHeader = "name: vault\nsize: [1080, 1500]\nMoveMethod: {}\nchildren:\n"
                      "  - name: Gotopark\n    rect: [477, 1357, 126, 126]\n    button: MoveMethod.Go park\n"
                      "  - name: note\n    rect: [100, 100, 300, 100]\n    text: {text: \"312 CB pu-ma\", size: 48}\n";

TEST(PlaceLock, EachKindOpensFromItsInputsAndIsRestoredFromItsFlag) {
    DataCopy data;
    // vault_letters is stored under a key of its own, vault_wheels, while the other two use their
    // names. The script checks both forms in the store.
    data.Write("flags.yaml", "name: flags\nchildren:\n  - name: vault_keys\n    DataFlag: {}\n"
                             "  - name: vault_letters\n    DataFlag: {key: vault_wheels}\n  - name: vault_presses\n    DataFlag: {}\n");
    std::string place = kHeader;
    place += "  - name: KeysButton\n    rect: [100, 700, 130, 130]\n    button: Panels.Open up_keys\n"
             "  - name: LettersButton\n    rect: [400, 700, 130, 130]\n    button: Panels.Open up_letters\n"
             "  - name: PressesButton\n    rect: [700, 700, 130, 130]\n    button: Panels.Open up_presses\n";
    // Three labels match the three entries of "312". Opening this lock also gives item 35, which
    // the script reads back before and after the restart.
    place += CloseUp("up_keys",
                     "      kind: keypad\n      solution: \"312\"\n      solution_clue: [\"GameScenes/vault:note\"]\n"
                     "      symbols: [\"1\", \"2\", \"3\"]\n      flag: vault_keys\n      labels: [k0, k1, k2]\n      gives: 35\n",
                     Button("key1", "PlaceLock.Press 1") + Button("key2", "PlaceLock.Press 2") + Button("key3", "PlaceLock.Press 3") +
                         Button("keys_enter", "PlaceLock.Enter") + Label("k0", "-") + Label("k1", "-") + Label("k2", "-"));
    // Both wheels start at A. Two turns of each give "CC", which is wrong; two more of the second
    // go C, A, B and give "CB".
    place += CloseUp("up_letters",
                     "      kind: letters\n      solution: \"CB\"\n      solution_clue: [\"GameScenes/vault:note\"]\n"
                     "      symbols: [A, B, C]\n      flag: vault_letters\n      labels: [w0, w1]\n"
                     "      shows: [letters_open]\n      hides: [letters_shut]\n",
                     Button("turn0", "PlaceLock.Turn 0") + Button("turn1", "PlaceLock.Turn 1") +
                         Button("letters_enter", "PlaceLock.Enter") + Label("w0", "A") + Label("w1", "A") +
                         Picture("letters_shut") + Picture("letters_open", false));
    // This lock has neither an enter button nor labels, so it is judged as the buttons are
    // pressed. After ma, pu it stays shut; one more ma makes the last two presses "pu ma" and
    // opens it, with no need to clear the wrong start.
    place += CloseUp("up_presses",
                     "      kind: presses\n      solution: \"pu ma\"\n      solution_clue: [\"GameScenes/vault:note\"]\n"
                     "      symbols: [hi, pu, ma]\n      flag: vault_presses\n      shows: [presses_open]\n",
                     Button("hi", "PlaceLock.Press hi") + Button("pu", "PlaceLock.Press pu") + Button("ma", "PlaceLock.Press ma") +
                         Picture("presses_open", false));
    data.Write("GameScenes/vault.yaml", place);
    AddWayFromThePark(data, "vault");

    // Besides opening the locks, the script covers what must not happen. 3, 1, 1 is refused and
    // the display returns to "-", so the next entry starts from empty. In 3, 1, 2, 3 the fourth
    // key is dropped, as k2 still reads "2" and the lock opens. After the restart the displays
    // show the solutions again, though just the flags were checked in the store.
    const char* play = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
tap PremisePanel.OnDismiss
tap MoveMethod.Go vault
tap Panels.Open up_keys
# a wrong entry empties the display
tap PlaceLock.Press 3
tap PlaceLock.Press 1
tap PlaceLock.Press 1
tap PlaceLock.Enter
expect flag vault_keys false
expect text k0 "-"
# a full display takes no more keys
tap PlaceLock.Press 3
tap PlaceLock.Press 1
tap PlaceLock.Press 2
tap PlaceLock.Press 3
expect text k2 "2"
tap PlaceLock.Enter
expect flag vault_keys true
expect status 35 got
tap Panels.Close up_keys
tap Panels.Open up_letters
tap PlaceLock.Turn 0
tap PlaceLock.Turn 0
tap PlaceLock.Turn 1
tap PlaceLock.Turn 1
expect text w1 "C"
tap PlaceLock.Enter
expect flag vault_letters false
expect hidden letters_open
expect shown letters_shut
# a wheel past its last symbol comes round to its first
tap PlaceLock.Turn 1
tap PlaceLock.Turn 1
expect text w1 "B"
tap PlaceLock.Enter
expect flag vault_letters true
expect shown letters_open
expect hidden letters_shut
tap Panels.Close up_letters
tap Panels.Open up_presses
tap PlaceLock.Press ma
tap PlaceLock.Press pu
expect flag vault_presses false
expect hidden presses_open
tap PlaceLock.Press ma
expect flag vault_presses true
expect shown presses_open
expect store vault_wheels 1
expect store vault_presses 1
restart
wait-screen TitleScene
tap TitleManager.OnLoadBtn
wait-screen GameScene
expect location vault
expect status 35 got
tap Panels.Open up_letters
expect shown letters_open
expect hidden letters_shut
expect text w0 "C"
tap Panels.Close up_letters
tap Panels.Open up_presses
expect shown presses_open
tap Panels.Close up_presses
tap Panels.Open up_keys
expect text k2 "2"
)";
    std::string out;
    EXPECT_EQ(data.Play(play, out), 0) << out;
}

TEST(PlaceLock, TheCheckerNamesTheFileAndObjectOfEachFault) {
    DataCopy data;
    // f_nowhere and f_unheard are left out here, because two of the expected problems are about
    // flags that nobody declares. The last entries are faulty themselves: open_cafe stands here
    // once but collides with a flag of the code, twice is repeated, lamp borrows a key in use, and
    // one name has a space.
    data.Write("flags.yaml",
               "name: flags\nchildren:\n"
               "  - name: f_kind\n    DataFlag: {}\n  - name: f_entry\n    DataFlag: {}\n  - name: f_length\n    DataFlag: {}\n"
               "  - name: f_button\n    DataFlag: {}\n  - name: f_clue\n    DataFlag: {}\n  - name: f_outside\n    DataFlag: {}\n"
               "  - name: open_cafe\n    DataFlag: {}\n"
               "  - name: twice\n    DataFlag: {}\n  - name: twice\n    DataFlag: {}\n"
               "  - name: lamp\n    DataFlag: {key: presentScene}\n"
               "  - name: \"bad name\"\n    DataFlag: {}\n");
    const std::string digits = "      labels: [d0, d1, d2]\n";
    // Each name ends in an underscore right before its line break, the mark that named() looks for
    // to make a set of its own for each close-up.
    const std::string wheels = Button("t0_", "PlaceLock.Turn 0") + Button("t1_", "PlaceLock.Turn 1") +
                               Button("t2_", "PlaceLock.Turn 2") + Button("e_", "PlaceLock.Enter");
    auto named = [](std::string buttons, const std::string& suffix) {
        // The underscore is replaced by the suffix, so "t0_" with "_a" becomes "t0_a", and the
        // search resumes after it. The text is taken by value, which leaves wheels unchanged for
        // the next close-up. Bindings are not touched, since none ends in an underscore.
        for (size_t at = 0; (at = buttons.find("_\n", at)) != std::string::npos;) buttons.replace(at, 1, suffix), at += suffix.size();
        return buttons;
    };
    const std::string clue = "      solution_clue: [\"GameScenes/vault:note\"]\n";
    // Faults the loader finds make their template unbuildable, so they get one of their own.
    std::string broken = "name: broken\nchildren:\n";
    // The lock is complete except for its kind, so one fault gives the one expected line. The
    // close-ups below follow the same plan.
    broken += CloseUp("up_kind", "      kind: wheel\n      solution: \"407\"\n" + clue + "      flag: f_kind\n" + digits,
                     named(wheels, "_a") + Label("d0", "0") + Label("d1", "0") + Label("d2", "0"));
    broken += CloseUp("up_flag", "      kind: dial\n      solution: \"407\"\n" + clue + "      flag: f_nowhere\n      labels: [g0, g1, g2]\n",
                     named(wheels, "_b") + Label("g0", "0") + Label("g1", "0") + Label("g2", "0"));
    // The object shown is a real one; the fault is in the condition alone.
    broken += "  - name: lamp_lit\n    StateShow: {objects: [up_kind], when: [\"flag:f_unheard\"]}\n";
    data.Write("fixture/broken.yaml", broken);
    std::string place = kHeader;
    // The middle entry of "4a7" is no digit, while the number of entries fits the three labels, so
    // the length cannot be what is reported.
    place += CloseUp("up_entry", "      kind: dial\n      solution: \"4a7\"\n" + clue + "      flag: f_entry\n      labels: [h0, h1, h2]\n",
                     named(wheels, "_c") + Label("h0", "0") + Label("h1", "0") + Label("h2", "0"));
    // Here the digits are good and the count is wrong: two entries against three labels.
    place += CloseUp("up_length", "      kind: dial\n      solution: \"47\"\n" + clue + "      flag: f_length\n      labels: [i0, i1, i2]\n",
                     named(wheels, "_d") + Label("i0", "0") + Label("i1", "0") + Label("i2", "0"));
    // The third wheel's button is missing: "407" needs seven turns of it.
    place += CloseUp("up_button", "      kind: dial\n      solution: \"407\"\n" + clue + "      flag: f_button\n      labels: [j0, j1, j2]\n",
                     Button("t0_e", "PlaceLock.Turn 0") + Button("t1_e", "PlaceLock.Turn 1") + Button("e_e", "PlaceLock.Enter") +
                         Label("j0", "0") + Label("j1", "0") + Label("j2", "0"));
    // The clue names the right place but an object that it does not have.
    place += CloseUp("up_clue", "      kind: dial\n      solution: \"407\"\n      solution_clue: [\"GameScenes/vault:nosign\"]\n"
                     "      flag: f_clue\n      labels: [m0, m1, m2]\n",
                     named(wheels, "_f") + Label("m0", "0") + Label("m1", "0") + Label("m2", "0"));
    // The note exists in the same place, but beside the close-up and not among its children.
    place += CloseUp("up_outside", "      kind: dial\n      solution: \"407\"\n" + clue + "      flag: f_outside\n      labels: [n0, n1, n2]\n"
                     "      shows: [note]\n",
                     named(wheels, "_g") + Label("n0", "0") + Label("n1", "0") + Label("n2", "0"));
    // Takes the flag that up_button already uses. The problem is reported on the later lock and
    // names the earlier one, so this close-up must stay after up_button.
    place += CloseUp("up_twin", "      kind: dial\n      solution: \"407\"\n" + clue + "      flag: f_button\n      labels: [p0, p1, p2]\n",
                     named(wheels, "_h") + Label("p0", "0") + Label("p1", "0") + Label("p2", "0"));
    data.Write("GameScenes/vault.yaml", place);
    AddWayFromThePark(data, "vault");

    std::string out;
    // One run has to report the whole set, so the checker must go on past its first problem and
    // still end with a nonzero result.
    EXPECT_NE(data.Game("--check-data", out), 0);
    const char* expected[] = {
        "fixture/broken.yaml: object 'broken/up_kind': PlaceLock: kind \"wheel\" is none of dial, letters, keypad, presses",
        "fixture/broken.yaml: object 'broken/up_flag': PlaceLock: flag f_nowhere is declared nowhere",
        "GameScenes/vault.yaml: object 'up_entry': PlaceLock.f_entry: solution entry \"a\" is not one of the lock's inputs",
        "GameScenes/vault.yaml: object 'up_length': PlaceLock.f_length: solution has 2 entries, the lock shows 3",
        "GameScenes/vault.yaml: object 'up_button': PlaceLock.f_button: the solution needs a button bound to \"PlaceLock.Turn 2\"",
        "GameScenes/vault.yaml: object 'up_clue': PlaceLock.f_clue: clue \"GameScenes/vault:nosign\": GameScenes/vault has no object 'nosign'",
        "fixture/broken.yaml: object 'broken/lamp_lit': StateShow: bad state condition term 'flag:f_unheard'",
        "GameScenes/vault.yaml: object 'up_outside': PlaceLock.f_outside: shows 'note', which is outside the lock's close-up",
        "GameScenes/vault.yaml: object 'up_twin': PlaceLock.f_button: another lock has this name (GameScenes/vault.yaml: object 'up_button')",
        "flags.yaml: object 'flags/open_cafe': flag open_cafe: declared twice (or already a flag of the code)",
        "flags.yaml: object 'flags/twice': flag twice: declared twice",
        "flags.yaml: object 'flags/lamp': flag lamp: its key \"presentScene\" is another value's key in the save",
        "flags.yaml: object 'flags/bad name': flag bad name: a flag's name and key are letters, digits and '_'",
    };
    // Lines are searched for anywhere in the output, so their order and further problems do not
    // matter. EXPECT keeps the loop going, and a missing line is shown with what was printed.
    for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n--- printed:\n" << out;
}

}  // namespace
