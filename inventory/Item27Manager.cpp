/*
 * Runs a view with two sides, a lid and a switch that picks which of two sets of four texts the
 * buttons show. Used(Screwdriver) records the lid and the saved switch_on records the switch,
 * while the side and the text shown start afresh in OnStart. The steps depend on each other:
 * screwdriver, then switch, then second set.
 */
#include "inventory/Item27Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item27Manager::OnStart() {
    image1.Show();
    image2.Hide();
    // True while image1 is the side shown, so it has to agree with the two calls above.
    omote = true;
    DestroyIfElseShow(lid, Used(Items::Screwdriver));
    ShowIf(switchi_l, G().switch_on);
    for (engine::Obj t : {texta, textb, textc, textd, textal1, textal2, textal3, textal4}) t.Hide();
}

void Item27Manager::ShowText(int index) {
    Click();
    // Only the set in use changes; the other keeps what it showed.
    std::vector<engine::Obj> set = G().switch_on ? std::vector<engine::Obj>{textal1, textal2, textal3, textal4}
                                                               : std::vector<engine::Obj>{texta, textb, textc, textd};
    // With the switch off, index 2 shows textc and hides the other three. An index outside 0 to 3
    // hides all four.
    for (int i = 0; i < 4; ++i) set[i].SetActive(i == index);
}

void Item27Manager::UraButton() {
    Click();
    // Both lines read the old side, so omote may flip only after them.
    image1.SetActive(!omote);
    image2.SetActive(omote);
    omote = !omote;
}

void Item27Manager::UseItem30() {
    UseSelected(Items::Screwdriver, [this] { lid.Destroy(); });
}

void Item27Manager::Onclick_switch() {
    // The switch does nothing until the screwdriver has taken the lid off.
    if (!Used(Items::Screwdriver)) return;
    switchi_l.Show();
    // Nothing in this view sets it back, so the second set stays in use.
    G().switch_on = true;
    G().OnSave();
}

namespace {
const bool registered = engine::Script<Item27Manager>()
                            .Handler("ShowText", &Item27Manager::ShowText)
                            .Field("image1", &Item27Manager::image1)
                            .Field("image2", &Item27Manager::image2)
                            .Field("lid", &Item27Manager::lid)
                            .Field("switchi_l", &Item27Manager::switchi_l)
                            .Field("texta", &Item27Manager::texta)
                            .Field("textb", &Item27Manager::textb)
                            .Field("textc", &Item27Manager::textc)
                            .Field("textd", &Item27Manager::textd)
                            .Field("textal1", &Item27Manager::textal1)
                            .Field("textal2", &Item27Manager::textal2)
                            .Field("textal3", &Item27Manager::textal3)
                            .Field("textal4", &Item27Manager::textal4)
                            .Handler("UraButton", &Item27Manager::UraButton)
                            .Handler("UseItem30", &Item27Manager::UseItem30)
                            .Handler("Onclick_switch", &Item27Manager::Onclick_switch)
                            .Register();
}
