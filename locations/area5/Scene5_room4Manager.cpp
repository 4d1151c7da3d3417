/*
 * Runs a picture with a gem socket and a small door. Clicking the shut picture either places the
 * purple gem, which shows the plate, or swings the picture open. The gem's used status restores
 * the socket and plate at the next start, while the picture itself starts shut. The door is not
 * opened by a handler here: its state comes from quovacom_ok, set in room 1.
 */
#include "locations/area5/Scene5_room4Manager.h"

#include "state/Items.h"
#include "platform/Registry.h"
#include "state/Global.h"

void Scene5_room4Manager::OnStart() {
    up_art.Hide();
    art1.Show();
    art2.Hide();
    // Must match art1 shown and art2 hidden, since the helpers take the flag along with both
    // objects.
    art_close = true;
    up_door.Hide();
    ShowIf(useitem33, Used(Items::PurpleGem));
    ShowIf(plate, Used(Items::PurpleGem));
    // Read once at the start, so the two door objects are opposites: one is shown exactly when the
    // other is not.
    DestroyIfElseShow(closedoor, G().quovacom_ok);
    ShowIf(opendoor, G().quovacom_ok);
}

// Leaving the panel also shuts the picture, so it is found closed when the panel is opened again.
void Scene5_room4Manager::Close_upart() { ClosePanelClosingLid(up_art, art1, art2, art_close); }

void Scene5_room4Manager::Onclick_art1() {
    // The gem goes into the socket; the picture itself stays shut.
    bool placed = UseSelected(Items::PurpleGem, [this] {
        useitem33.Show();
        plate.Show();
    });
    // One click does one thing: a click that placed the gem does not also open the picture, and
    // the next click without the gem opens it.
    if (!placed) OpenLid(art1, art2, &art_close);
}

void Scene5_room4Manager::Onclick_art2() { CloseLid(art1, art2, &art_close); }

namespace {
const bool registered = engine::Script<Scene5_room4Manager>()
                            .Field("closedoor", &Scene5_room4Manager::closedoor)
                            .Field("opendoor", &Scene5_room4Manager::opendoor)
                            .Field("up_art", &Scene5_room4Manager::up_art)
                            .Field("art1", &Scene5_room4Manager::art1)
                            .Field("art2", &Scene5_room4Manager::art2)
                            .Field("art_close", &Scene5_room4Manager::art_close)
                            .Field("useitem33", &Scene5_room4Manager::useitem33)
                            .Field("plate", &Scene5_room4Manager::plate)
                            .Field("up_door", &Scene5_room4Manager::up_door)
                            .Handler("Close_upart", &Scene5_room4Manager::Close_upart)
                            .Handler("Onclick_art1", &Scene5_room4Manager::Onclick_art1)
                            .Handler("Onclick_art2", &Scene5_room4Manager::Onclick_art2)
                            .Register();
}
