/*
 * Opens a two-picture item view in one direction: a tap on image1 swaps it for image2, and no
 * handler here swaps back.
 */
#include "inventory/Item16Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"

void Item16Manager::OnStart() {
    image1.Show();
    image2.Hide();
    // A coin already found loses its object, so reopening the bottle can't offer it twice.
    DestroyIf(item17, Found(Items::CrownCoin));
}

void Item16Manager::Onclick_image1() {
    PictureUsed();
    OpenLid(image1, image2);
}

namespace {
const bool registered = engine::Script<Item16Manager>()
                            .Field("image1", &Item16Manager::image1)
                            .Field("image2", &Item16Manager::image2)
                            .Field("item17", &Item16Manager::item17)
                            .Handler("Onclick_image1", &Item16Manager::Onclick_image1)
                            .Register();
}
