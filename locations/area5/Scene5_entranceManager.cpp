/*
 * Runs a weight that is cut loose with a tool and a box locked by letter wheels. Both wheel
 * handlers go through Step, which refuses to turn anything until switch_on is set. The letters
 * entered exist only as the text of the labels, which AlphabetEnter reads back and compares with
 * solution. cut_weight and open_s5shelfbox record the results, and OnStart rebuilds the objects
 * from them.
 */
#include "locations/area5/Scene5_entranceManager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "state/Global.h"

void Scene5_entranceManager::OnStart() {
    for (engine::Obj o : {shelf1, shelf2, shelf3, up_box, lockkey}) o.Hide();
    // weight1 and item25_1 are the state before the cut, weight2 and item25_2 the state after it,
    // so each pair must change together.
    DestroyIfElseShow(weight1, G().cut_weight);
    DestroyIfElseShow(item25_1, G().cut_weight);
    ShowIf(weight2, G().cut_weight);
    ShowIf(item25_2, G().cut_weight);
    // This flag is set by the dial in Scene5_doorManager; here it is only read.
    ShowIf(opendoor, G().open_scene5door);
    ShowIf(openbox, G().open_s5shelfbox);
    ShowIf(openbox_s, G().open_s5shelfbox);
    DestroyIf(item25, Found(Items::WoodenDoll));
    DestroyIf(item31, Found(Items::BrassKey));
}

// Works on a signed index so that -1 can stand for "not found". From "Z", +1 gives 26, which wraps
// to 0, "A"; from "A", -1 gives -1, which wraps to 25, "Z". An unknown "?" steps up to "A" or down
// to "Z". Wrapping lands on the end letter and carries no remainder, so it suits steps of one.
std::string Scene5_entranceManager::StepLetter(const std::string& alphabet, const std::string& current, int delta) {
    // Without this, size would be 0 and the wrap would leave next at -1, which is no valid
    // position.
    if (alphabet.empty()) return current;
    size_t found = alphabet.find(current);
    long index = found == std::string::npos ? -1 : static_cast<long>(found);
    long size = static_cast<long>(alphabet.size());
    long next = index + delta;
    if (next >= size) next = 0;
    if (next < 0) next = size - 1;
    return alphabet.substr(static_cast<size_t>(next), 1);
}

void Scene5_entranceManager::Step(int wheel, int delta) {
    Click();
    // Checked after the click but before the wheel number, so a press on any wheel brings up the
    // notice while the switch is off.
    if (!G().switch_on) {
        ShowNotice(lockkey);
        return;
    }
    if (wheel < 0 || wheel >= static_cast<int>(alphabet_text.size())) return;
    target = wheel;
    auto* label = alphabet_text[target].GetComponent<engine::Text>();
    if (!label) return;
    // The label's own text is the wheel's position, so there is no separate index to keep in step.
    label->SetText(StepLetter(alphabets, label->Shown(), delta));
}

void Scene5_entranceManager::UseItem24() {
    if (!Selected(Items::WireCutters)) {
        MissedItem();
        return;
    }
    // The cutters stay in the bar: they are needed again in room 3.
    Solve(&Global::cut_weight, [this] {
        weight1.Destroy();
        item25_1.Destroy();
        weight2.Show();
        item25_2.Show();
    });
}

void Scene5_entranceManager::AlphabetBtnClick(int wheel) { Step(wheel, +1); }
void Scene5_entranceManager::AlphabetBtnClick_down(int wheel) { Step(wheel, -1); }

std::vector<Lock> Scene5_entranceManager::Locks() const {
    // The lock's letters and wheel count come from the same members Step uses, so they follow any
    // change there.
    return {Lock::Letters("solution", &Global::open_s5shelfbox, solution, alphabets, alphabet_text.size())
                .Inputs("AlphabetBtnClick {i}").Enter("AlphabetEnter").Back("AlphabetBtnClick_down {i}").Clue(solution_clue)};
}

void Scene5_entranceManager::AlphabetEnter() {
    // An empty solution would pass the loop below without comparing anything, and too few labels
    // would be indexed past their end. Extra labels are allowed and are not compared.
    if (solution.empty() || alphabet_text.size() < solution.size()) return;
    for (size_t i = 0; i < solution.size(); ++i) {
        auto* label = alphabet_text[i].GetComponent<engine::Text>();
        // The first wheel that differs ends the check. With "CAT" as the solution and "CAS" shown,
        // i = 2 fails; the wheels keep their letters for another try.
        if (!label || label->Shown() != solution.substr(i, 1)) {
            WrongEntry();
            return;
        }
    }
    Solve(
        &Global::open_s5shelfbox,
        [this] {
            openbox.Show();
            openbox_s.Show();
        },
        Items::Remote);
}

namespace {
const bool registered = engine::Script<Scene5_entranceManager>()
                            .Field("solution", &Scene5_entranceManager::solution)
                            .Field("solution_clue", &Scene5_entranceManager::solution_clue)
                            .Field("alphabet_text", &Scene5_entranceManager::alphabet_text)
                            .Field("shelf1", &Scene5_entranceManager::shelf1)
                            .Field("shelf2", &Scene5_entranceManager::shelf2)
                            .Field("shelf3", &Scene5_entranceManager::shelf3)
                            .Field("weight1", &Scene5_entranceManager::weight1)
                            .Field("weight2", &Scene5_entranceManager::weight2)
                            .Field("item25_1", &Scene5_entranceManager::item25_1)
                            .Field("item25_2", &Scene5_entranceManager::item25_2)
                            .Field("item25", &Scene5_entranceManager::item25)
                            .Field("opendoor", &Scene5_entranceManager::opendoor)
                            .Field("up_box", &Scene5_entranceManager::up_box)
                            .Field("lockkey", &Scene5_entranceManager::lockkey)
                            .Field("openbox", &Scene5_entranceManager::openbox)
                            .Field("openbox_s", &Scene5_entranceManager::openbox_s)
                            .Field("item31", &Scene5_entranceManager::item31)
                            .Handler("UseItem24", &Scene5_entranceManager::UseItem24)
                            .Handler("AlphabetBtnClick", &Scene5_entranceManager::AlphabetBtnClick)
                            .Handler("AlphabetBtnClick_down", &Scene5_entranceManager::AlphabetBtnClick_down)
                            .Handler("AlphabetEnter", &Scene5_entranceManager::AlphabetEnter)
                            .Register();
}
