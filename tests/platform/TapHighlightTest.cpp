#include <gtest/gtest.h>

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

}  // namespace
