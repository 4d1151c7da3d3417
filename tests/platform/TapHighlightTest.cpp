#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/TapHighlight.h"
#include "platform/World.h"
#include "tests/support/GameHarness.h"

namespace {

// Keeps the rectangles filled; everything else is ignored.
class Recorder : public engine::DrawContext {
public:
    std::vector<engine::Rect> fills;
    void FillRect(const engine::Rect& rect, engine::Color) override { fills.push_back(rect); }
    void FillRoundedRect(const engine::Rect& rect, float, engine::Color) override { fills.push_back(rect); }
    void DrawSprite(const engine::Sprite&, const engine::Rect&, engine::Color) override {}
    void DrawText(const std::string&, const engine::TextStyle&, const engine::Rect&) override {}
    void DrawPicture(const std::shared_ptr<const engine::Picture>&, uint64_t, const engine::Rect&, engine::Color) override {}

    // Whether an outline runs along the top edge of the object's rectangle.
    bool Outlined(const std::string& name) const {
        engine::Rect r = engine::World::Get().Find(name).WorldRect();
        for (const auto& f : fills)
            if (f.x == r.x && f.y == r.y && f.w == r.w) return true;
        return false;
    }
};

TEST(TapHighlightTest, OutlinesWhatATapCanReachNow) {
    GameHarness game;
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    Recorder off;
    engine::TapHighlight::SetEnabled(false);
    engine::TapHighlight::Draw(off);
    EXPECT_TRUE(off.fills.empty());

    engine::TapHighlight::SetEnabled(true);
    Recorder stage;
    engine::TapHighlight::Draw(stage);
    EXPECT_TRUE(stage.Outlined("systembutton"));
    EXPECT_TRUE(stage.Outlined("hintbutton"));
    EXPECT_FALSE(stage.Outlined("se_bg"));  // the settings window is closed

    // The open settings window covers the top bar: its own switches are outlined instead.
    ASSERT_TRUE(game.Tap("SystemWindow.OnOpen")) << game.Error();
    Recorder panel;
    engine::TapHighlight::Draw(panel);
    EXPECT_FALSE(panel.Outlined("systembutton"));
    EXPECT_TRUE(panel.Outlined("se_bg"));
    EXPECT_TRUE(panel.Outlined("highlight_bg"));
    engine::TapHighlight::SetEnabled(false);
}

double Luminance(engine::Color c) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// Whatever the art under it, one band of the outline stands out from it by 3:1 (the parts of
// a control), and the bands are opaque, so the art cannot wash them out.
TEST(TapHighlightTest, SomeBandStandsOutFromAnyArt) {
    const engine::Color art[] = {{255, 255, 255}, {0, 0, 0},     {119, 119, 119}, {128, 128, 128}, {230, 40, 40},
                                 {40, 40, 230},   {240, 220, 40}, {40, 160, 60},   {58, 53, 82},    {237, 230, 242}};
    const auto& bands = engine::TapHighlight::Bands();
    ASSERT_GE(bands.size(), 2u);
    for (const auto& band : bands) EXPECT_EQ(band.color.a, 255);
    for (engine::Color c : art) {
        double best = 0;
        for (const auto& band : bands) {
            double a = Luminance(band.color), b = Luminance(c);
            best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        EXPECT_GE(best, 3.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

}  // namespace
