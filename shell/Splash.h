#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Image.h"

// Fades the first screen's picture in and out, then loads the next screen.
class Splash : public engine::Component {
public:
    float secondsIN = 2;
    float secondsOUT = 2;
    float delay = 1;
    std::string sceneName = "TitleScene";
    engine::Color color;
    float alpha = 0;  // never clamped: it overshoots 1 during the delay
    engine::Image* image = nullptr;
    float variationIN = 0;
    float variationOUT = 0;
    bool fadeIn = true;
    bool skippable = false;

    void FadeOut();
    // A tap on the splash: straight to the next screen, once the game has run here before.
    void Skip();
    // Marks in the store that the game has been launched (kept by a new game's deletion).
    static void RememberLaunch();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    // Still only once faded in: the fade out runs by the clock from above 1, unseen at first.
    double StillFor() const override { return fadeIn && alpha >= 1 ? engine::kStillForever : 0; }
    void OnDrawGui() override;
};
