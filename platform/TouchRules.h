#pragma once
// What a phone asks of the screen, in canvas pixels: the 1080 px canvas spans 360 dp on a
// narrow phone and 412 dp on a wide one. Touch sizes are judged on the wide phone (where a dp
// is fewest canvas pixels), text sizes on the narrow one. The engine's hit padding and the
// UI audit both read these.
namespace engine::TouchRules {

constexpr double kPxPerDpWide = 1080.0 / 412.0;   // 2.62
constexpr double kPxPerDpNarrow = 1080.0 / 360.0;  // 3.0

constexpr int Wide(double dp) { return static_cast<int>(dp * kPxPerDpWide + 0.999); }
constexpr int Narrow(double dp) { return static_cast<int>(dp * kPxPerDpNarrow + 0.5); }

// A control (top bar, move arrows, close buttons, dialogs, settings rows, sliders, hint
// buttons, the banner): 48 dp each way.
constexpr int kControlPx = Wide(48);  // 126
// A lock's input, an item slot, a hotspot in a scene: 36 dp where the layout allows it,
// never below 24 dp.
constexpr int kSmallTargetPx = Wide(36);  // 95
constexpr int kFloorTargetPx = Wide(24);  // 63
// Between neighbouring targets' pictures.
constexpr int kGapPx = Wide(8);  // 21

// No text below 12 dp on the narrow phone; 24 dp and over counts as large.
constexpr int kMinTextPx = Narrow(12);    // 36
constexpr int kLargeTextPx = Narrow(24);  // 72
// WCAG AA contrast: text, large text, and the parts of controls (outlines, the selection).
constexpr double kTextContrast = 4.5;
constexpr double kLargeTextContrast = 3.0;
constexpr double kControlContrast = 3.0;

}  // namespace engine::TouchRules
