#include "shell/PremisePanel.h"

#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Registry.h"
#include "state/Global.h"

namespace {
// Set by a new game, gone once the panel has been put away: a game quit before that shows it
// again when continued.
const char* const kKey = "premise";
}  // namespace

void PremisePanel::Arm() { engine::PreferenceStore::Get().SetInt(kKey, 1); }

void PremisePanel::OnStart() {
    // A new game always starts in the park, and no move happens without a tap.
    bool show = engine::PreferenceStore::Get().GetInt(kKey, 0) != 0 && Global::instance &&
                Global::instance->presentScene == "park";
    panel.SetActive(show);
}

void PremisePanel::OnFrame() {
    if (panel.ActiveSelf() && engine::Input::TappedThisFrame()) OnDismiss();
}

void PremisePanel::OnDismiss() {
    panel.Hide();
    engine::PreferenceStore& store = engine::PreferenceStore::Get();
    if (!store.HasKey(kKey)) return;
    store.DeleteKey(kKey);
    store.Flush();
}

namespace {
const bool registered = engine::Script<PremisePanel>()
                            .Field("panel", &PremisePanel::panel)
                            .Handler("OnDismiss", &PremisePanel::OnDismiss)
                            .Register();
}
