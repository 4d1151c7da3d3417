/*
 * Restores the park on start, then handles what is used on the ride and what is taken back from
 * it. The medals need no flags of their own, as Used records them, but the carrot can be removed
 * again and so has put_item0. OnStart and UseItem test the same four-medal condition for the
 * golden card.
 */
#include "locations/area1_2/ParkManager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "script/ItemBar.h"
#include "audio/AudioManager.h"
#include "state/Global.h"

void ParkManager::OnStart() {
    AudioManager::instance->StopBGM();
    AudioManager::instance->PlayBGM(Music::Park);
    for (engine::Obj p : {up_navi, up_mark, up_car}) p.Hide();
    ShowIf(useitem0, G().put_item0);
    ShowIf(useitem2, Used(Items::HeartMedal));
    ShowIf(useitem18, Used(Items::StarMedal));
    ShowIf(useitem19, Used(Items::MoonMedal));
    ShowIf(useitem20, Used(Items::SunMedal));
    // UseItem reveals the card only at the moment the fourth medal goes in, so a later visit has
    // to bring it back from here.
    RestoreRevealedPickup(Items::GoldenCard, item22, AllUsed({Items::HeartMedal, Items::StarMedal, Items::MoonMedal, Items::SunMedal}));
}

void ParkManager::Onclick_marks() {
    // Tests for a missing bar before asking it. A selection of 0 or more means an item is held,
    // which counts as a wrong use; otherwise the signpost answers.
    if (Bar() && Bar()->Selection() >= 0) MissedItem();
    else Say(mark_paint);
}

void ParkManager::UseItem() {
    // A selected coin gets its answer and returns here, so it never reaches the carrot or the
    // medals.
    for (int coin : Items::TollCoins)
        if (Selected(coin)) {
            Say(ride_coins);
            return;
        }
    bool placedCarrot = UseSelected(Items::Carrot, [this] {
        useitem0.Show();
        G().put_item0 = true;
        G().OnSave();
    });
    // The result tells whether the carrot was the item used; only if it wasn't are the medals
    // tried.
    if (placedCarrot) return;
    for (auto [n, placed] : {std::pair{Items::HeartMedal, useitem2}, {Items::StarMedal, useitem18},
                                   {Items::MoonMedal, useitem19}, {Items::SunMedal, useitem20}}) {
        // A structured binding cannot be captured by name in the web toolchain's compiler.
        if (!UseSelected(n, [shown = placed] { shown.Show(); })) continue;
        // Asked after UseSelected, so the medal just placed counts too: whichever goes in fourth
        // reveals the card.
        if (AllUsed({Items::HeartMedal, Items::StarMedal, Items::MoonMedal, Items::SunMedal})) {
            Success();
            item22.Show();
        }
        return;
    }
}

void ParkManager::OnGetItem0() {
    // Also makes a second call do nothing, since the first clears the flag.
    if (!G().put_item0) return;
    // Cleared first, so the save that the get makes already has it.
    G().put_item0 = false;
    GetItem(Items::Carrot);
    useitem0.Hide();
}

namespace {
const bool registered = engine::Script<ParkManager>()
                            .Field("up_navi", &ParkManager::up_navi)
                            .Field("up_mark", &ParkManager::up_mark)
                            .Field("up_car", &ParkManager::up_car)
                            .Field("useitem0", &ParkManager::useitem0)
                            .Field("useitem2", &ParkManager::useitem2)
                            .Field("useitem18", &ParkManager::useitem18)
                            .Field("useitem19", &ParkManager::useitem19)
                            .Field("useitem20", &ParkManager::useitem20)
                            .Field("item22", &ParkManager::item22)
                            .Field("ride_coins", &ParkManager::ride_coins)
                            .Field("mark_paint", &ParkManager::mark_paint)
                            .Handler("Onclick_marks", &ParkManager::Onclick_marks)
                            .Handler("UseItem", &ParkManager::UseItem)
                            .Handler("OnGetItem0", &ParkManager::OnGetItem0)
                            .Register();
}
