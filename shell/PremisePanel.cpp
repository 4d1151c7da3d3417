#include "shell/PremisePanel.h"

#include "platform/Input.h"
#include "platform/Registry.h"
#include "state/Global.h"

bool PremisePanel::armed_ = false;

void PremisePanel::Arm() { armed_ = true; }

void PremisePanel::OnStart() {
    // A new game always starts in the park; any other start is a return to a game under way.
    bool show = armed_ && Global::instance && Global::instance->presentScene == "park";
    armed_ = false;
    panel.SetActive(show);
}

void PremisePanel::OnFrame() {
    if (panel.ActiveSelf() && engine::Input::TappedThisFrame()) panel.Hide();
}

void PremisePanel::OnDismiss() { panel.Hide(); }

namespace {
const bool registered = engine::Script<PremisePanel>("PremisePanel")
                            .Field("panel", &PremisePanel::panel)
                            .Handler("OnDismiss", &PremisePanel::OnDismiss)
                            .Register();
}
