/*
 * Shows a caption until its key is marked in the preference store, so views with the same key
 * learn together.
 */
#include "script/ViewCue.h"

#include "platform/PreferenceStore.h"
#include "platform/Registry.h"

void ViewCue::OnStart() { cue.SetActive(engine::PreferenceStore::Get().GetInt(StoreKey(), 0) == 0); }

void ViewCue::Done(engine::Obj view) {
    ViewCue* self = view.GetComponent<ViewCue>();
    if (!self) return;
    self->cue.Hide();
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    // Already marked: later uses of the picture cost no further write or flush.
    if (store.GetInt(self->StoreKey(), 0) != 0) return;
    store.SetInt(self->StoreKey(), 1);
    store.Flush();
}

namespace {
const bool registered = engine::Script<ViewCue>("ViewCue")
                            .Field("cue", &ViewCue::cue)
                            .Field("key", &ViewCue::key)
                            .Register();
}
