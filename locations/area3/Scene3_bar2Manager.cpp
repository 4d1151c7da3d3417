/*
 * Runs a sofa whose lettered buttons open the stairs, and a control box whose numbered buttons
 * each light a lamp and a syllable. The letters wait for open_barchair, which the bar counter's
 * board sets; solving them sets stairs_ok, on which the stairs and item19 depend. The box waits
 * for the fuse: Cpoff fits it and later clears the display, and Light refuses to work without it.
 * What is lit and whether the cushion is lifted start afresh at each OnStart.
 */
#include "locations/area3/Scene3_bar2Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
// The names of Syllables(), in its order.
const std::vector<std::string> kSyllables = {"shi", "ma", "tu", "ha"};
// Must equal the number of objects in Lamps(); the check at registration holds lamp_syllables to
// the same number.
constexpr size_t kButtons = 6;

// An unknown name gives the size of the list, 4, one past the last valid index. Callers use that
// as the sign for no syllable; "tu" gives 2.
size_t SyllableIndex(const std::string& syllable) {
    for (size_t i = 0; i < kSyllables.size(); ++i)
        if (kSyllables[i] == syllable) return i;
    return kSyllables.size();
}
}  // namespace

std::vector<engine::Obj> Scene3_bar2Manager::Lamps() const { return {button1, button2, button3, button4, button5, button6}; }
// The order must match kSyllables, because an index found there picks the object here: "ha" is 3
// in both.
std::vector<engine::Obj> Scene3_bar2Manager::Syllables() const { return {shi, ma, tu, ha}; }

void Scene3_bar2Manager::OnStart() {
    upsofa.Hide();
    lockkey.Hide();
    cushion1.Show();
    cushion2.Hide();
    cushion_close = true;
    ShowIf(stairs, G().stairs_ok);
    device.Hide();
    for (engine::Obj o : Syllables()) o.Hide();
    // bis and buttonoff are opposites under the fuse's status, the same pair that Cpoff swaps when
    // the fuse goes in.
    DestroyIfElseShow(bis, Used(Items::Fuse));
    ShowIf(buttonoff, Used(Items::Fuse));
    for (engine::Obj o : Lamps()) o.Hide();
    DestroyIf(item12, Found(Items::Twine));
    DestroyIf(item19, Found(Items::MoonMedal));
}

void Scene3_bar2Manager::Close_upsofa() {
    // A lifted cushion goes back first, silently; the next click closes the sofa.
    if (!cushion_close) {
        cushion1.Show();
        cushion2.Hide();
        cushion_close = true;
        return;
    }
    upsofa.Hide();
}

// The helpers get the address of cushion_close, the flag by which Close_upsofa tells whether a
// cushion is still lifted.
void Scene3_bar2Manager::Onclick_cushion1() { OpenLid(cushion1, cushion2, &cushion_close); }
void Scene3_bar2Manager::Onclick_cushion2() { CloseLid(cushion1, cushion2, &cushion_close); }

std::vector<Lock> Scene3_bar2Manager::Locks() const {
    return {Lock::Presses("solution", &Global::stairs_ok, solution, {"a", "b", "c", "d", "e"})
                .Inputs("Letter {s}").Clue(solution_clue)};
}

// The letters stay locked until the counter's biscuit board is solved.
void Scene3_bar2Manager::Letter(const std::string& letter) {
    PressButton({sofa_answer, solution, &Global::stairs_ok, G().open_barchair, lockkey}, letter, [this] {
        stairs.Show();
        upsofa.Hide();
    });
}

void Scene3_bar2Manager::OnGetItem19() {
    // Until the stairs are open a tap on the medal is dropped without a reply.
    if (!G().stairs_ok) return;
    Pickup(Items::MoonMedal, item19);
}

void Scene3_bar2Manager::Cpoff() {
    if (!Used(Items::Fuse)) {
        // The empty fuse holder takes the fuse on this first tap.
        UseSelected(Items::Fuse, [this] {
            bis.Destroy();
            buttonoff.Show();
            for (engine::Obj o : Lamps()) o.Hide();
        });
        // This stands outside the callback, so the tap ends here whether or not the fuse was
        // selected. Clearing the display begins with the next tap.
        return;
    }
    Click();
    buttonoff.Show();
    for (engine::Obj o : Lamps()) o.Hide();
    for (engine::Obj o : Syllables()) o.Hide();
}

void Scene3_bar2Manager::Light(int button) {
    if (!Used(Items::Fuse)) {
        Ignored();
        return;
    }
    Click();
    buttonoff.Hide();
    // Buttons count from 1 and Lamps() from 0, so button 3 picks index 2.
    SelectorShow(Lamps(), static_cast<size_t>(button - 1));
    size_t lit = static_cast<size_t>(button - 1);
    // Two lookups lead from button to syllable. If the second entry of lamp_syllables is "tu",
    // button 2 gives lit 1, then SyllableIndex 2, the object tu. A lamp without an entry gets 4,
    // which matches no object.
    SelectorShow(Syllables(), lit < lamp_syllables.size() ? SyllableIndex(lamp_syllables[lit]) : kSyllables.size());
}

namespace {
using M = Scene3_bar2Manager;
const bool registered = engine::Script<M>()
                            .Handler("Light", &Scene3_bar2Manager::Light)
                            .Handler("Letter", &Scene3_bar2Manager::Letter)
                            .Field("solution", &M::solution)
                            .Field("solution_clue", &M::solution_clue)
                            .Field("lamp_syllables", &M::lamp_syllables)
                            .Validate([](M& m) -> std::string {
                                // Light reads the syllables by position, so a shorter list would
                                // leave the last buttons without one.
                                if (m.lamp_syllables.size() != kButtons)
                                    return "lamp_syllables: " + std::to_string(m.lamp_syllables.size()) +
                                           " entries for " + std::to_string(kButtons) + " buttons";
                                // A misspelt name would otherwise reach Light as index 4, and its
                                // lamp would come on with no syllable.
                                for (const auto& s : m.lamp_syllables)
                                    if (SyllableIndex(s) == kSyllables.size())
                                        return "lamp_syllables: \"" + s + "\" is not one of shi ma tu ha";
                                // An empty string reports good data; the other returns are
                                // messages that say what is wrong.
                                return "";
                            })
                            .Field("upsofa", &M::upsofa)
                            .Field("stairs", &M::stairs)
                            .Field("lockkey", &M::lockkey)
                            .Field("cushion1", &M::cushion1)
                            .Field("cushion2", &M::cushion2)
                            .Field("cushion_close", &M::cushion_close)
                            .Field("device", &M::device)
                            .Field("bis", &M::bis)
                            .Field("buttonoff", &M::buttonoff)
                            .Field("button1", &M::button1)
                            .Field("button2", &M::button2)
                            .Field("button3", &M::button3)
                            .Field("button4", &M::button4)
                            .Field("button5", &M::button5)
                            .Field("button6", &M::button6)
                            .Field("shi", &M::shi)
                            .Field("ma", &M::ma)
                            .Field("tu", &M::tu)
                            .Field("ha", &M::ha)
                            .Field("item12", &M::item12)
                            .Field("item19", &M::item19)
                            .Field("sofa_answer", &M::sofa_answer)
                            .Handler("Close_upsofa", &M::Close_upsofa)
                            .Handler("Onclick_cushion1", &M::Onclick_cushion1)
                            .Handler("Onclick_cushion2", &M::Onclick_cushion2)
                            .Handler("OnGetItem19", &M::OnGetItem19)
                            .Handler("Cpoff", &M::Cpoff)
                            .Register();
}
