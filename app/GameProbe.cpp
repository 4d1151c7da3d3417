/*
 * Holds one probe pointer for the program; registering again replaces it.
 */
#include "app/GameProbe.h"

namespace app {
namespace {
GameProbe* g_probe = nullptr;
}
void GameProbe::Register(GameProbe* probe) { g_probe = probe; }
GameProbe* GameProbe::Get() { return g_probe; }
}  // namespace app
