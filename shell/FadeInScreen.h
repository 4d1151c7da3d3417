#pragma once
#include "platform/Component.h"

// A black veil over the whole screen that clears in `speed` seconds.
class FadeInScreen : public engine::Component {
public:
    float speed = 1;
    float variation = 0;
    float alpha = 1;

protected:
    void OnStart() override;
    void OnFrame() override;
    double StillFor() const override { return alpha > 0 ? 0 : engine::kStillForever; }
    void OnDrawGui() override;
};
