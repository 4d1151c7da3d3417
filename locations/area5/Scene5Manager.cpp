/*
 * Opens and closes a single stairs panel, which OnStart hides so that it begins closed; nothing
 * about it is recorded between visits.
 */
#include "locations/area5/Scene5Manager.h"

#include "platform/Registry.h"

void Scene5Manager::OnStart() { stairs.Hide(); }

void Scene5Manager::StairsButton() { OpenPanel(stairs); }
void Scene5Manager::CloseStairs() { ClosePanel(stairs); }

namespace {
const bool registered = engine::Script<Scene5Manager>()
                            .Field("stairs", &Scene5Manager::stairs)
                            .Handler("StairsButton", &Scene5Manager::StairsButton)
                            .Handler("CloseStairs", &Scene5Manager::CloseStairs)
                            .Register();
}
