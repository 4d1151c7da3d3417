/*
 * Shows or hides the object passed in, through two handlers registered by name.
 */
#include "platform/Panels.h"

#include "platform/Registry.h"

namespace engine {

void Panels::Open(Obj panel) { panel.Show(); }
void Panels::Close(Obj panel) { panel.Hide(); }

// Bindings spell these strings, as in `Panels.Open up_sign`, so renaming one breaks them.
void RegisterPanelsWidget() { Script<Panels>().Handler("Open", &Panels::Open).Handler("Close", &Panels::Close).Register(); }

}  // namespace engine
