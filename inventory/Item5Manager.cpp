/*
 * Walks a view through three pictures, one tap at a time. Only the first step is saved, in
 * eat_ice, so a reopened view starts at image1 or image2 and image3 has to be tapped for again.
 */
#include "inventory/Item5Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Item5Manager::OnStart() {
    DestroyIfElseShow(image1, G().eat_ice);
    ShowIf(image2, G().eat_ice);
    image3.Hide();
}

void Item5Manager::Onclick_image1() {
    PictureUsed();
    Click();
    // Destroyed rather than hidden, as there is no way back; OnStart does the same once eat_ice is
    // set.
    image1.Destroy();
    image2.Show();
    image3.Hide();
    G().eat_ice = true;
    G().OnSave();
}

void Item5Manager::Onclick_image2() {
    PictureUsed();
    Click();
    image2.Hide();
    image3.Show();
}

namespace {
const bool registered = engine::Script<Item5Manager>()
                            .Field("image1", &Item5Manager::image1)
                            .Field("image2", &Item5Manager::image2)
                            .Field("image3", &Item5Manager::image3)
                            .Handler("Onclick_image1", &Item5Manager::Onclick_image1)
                            .Handler("Onclick_image2", &Item5Manager::Onclick_image2)
                            .Register();
}
