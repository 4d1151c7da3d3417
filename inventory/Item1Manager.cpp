/*
 * Flips an item view between two pictures, where a tap on either one swaps to the other through
 * the paired lid helpers. The side shown is not saved here, so OnStart begins with image1.
 */
#include "inventory/Item1Manager.h"

#include "platform/Registry.h"

void Item1Manager::OnStart() {
    image1.Show();
    image2.Hide();
}

void Item1Manager::Onclick_image1() {
    PictureUsed();
    OpenLid(image1, image2);
}
void Item1Manager::Onclick_image2() {
    PictureUsed();
    CloseLid(image1, image2);
}

namespace {
const bool registered = engine::Script<Item1Manager>()
                            .Field("image1", &Item1Manager::image1)
                            .Field("image2", &Item1Manager::image2)
                            .Handler("Onclick_image1", &Item1Manager::Onclick_image1)
                            .Handler("Onclick_image2", &Item1Manager::Onclick_image2)
                            .Register();
}
