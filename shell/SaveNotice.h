#pragma once
#include <string>

// A short line at the top of the screen when saving fails ("the device is full"), once until
// saving works again, and once more when it does. It takes no taps and hides by itself.
class SaveNotice {
public:
    static constexpr double kSeconds = 5.0;

    // Hooks the notice into the engine: read once a frame, drawn above everything.
    static void Install();
    // The line on show now, in the shown language; "" when none.
    static std::string Shown();
};
