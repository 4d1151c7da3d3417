#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/TextLayout.h"
#include "locations/area4/Scene4_room1Manager.h"
#include "shell/SystemWindow.h"
#include "state/PlayerSettings.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::TextBlock;
namespace TextLayout = engine::TextLayout;

// Every character is `size` wide (a space half that): widths are easy to reason about.
class EvenFont : public engine::FontMeasure {
public:
    int Width(const std::string& s, int size) override {
        int w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if ((c & 0xC0) == 0x80) continue;
            w += c == ' ' ? size / 2 : size;
        }
        return w;
    }
    int Height(int size) override { return size; }
    int LineSkip(int size) override { return size + size / 4; }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "|") + l;
    return s;
}

TEST(TextLayoutTest, JapaneseLinesKeepTheirRules) {
    struct Case {
        const char* text;
        int width;  // in characters of size 10
        const char* lines;
    };
    const Case cases[] = {
        // 、 and 。 stay with the word before them, and 」 with what it closes.
        {"あいう、えお", 3, "あい|う、え|お"},
        {"あいうえ。かき", 4, "あいう|え。かき"},
        {"「あいう」えお", 4, "「あい|う」えお"},
        // 「 never ends a line.
        {"あいう「えお」", 4, "あいう|「えお」"},
        // Small kana and ー do not begin a line.
        {"あいうっえ", 3, "あい|うっえ"},
        {"あいジュース", 3, "あい|ジュー|ス"},
        // A katakana word stays whole while it fits on a line.
        {"ひみつのパーラー", 5, "ひみつの|パーラー"},
        // A space where the line breaks leaves no empty line and no trailing space.
        {"あいうえ かきく", 4, "あいうえ|かきく"},
        {"one two three", 7, "one two|three"},
        // Line breaks in the text are kept.
        {"あい\nう", 9, "あい|う"},
    };
    EvenFont font;
    for (const Case& c : cases) {
        TextBlock b = TextLayout::LayOut(c.text, 10, c.width * 10, 0, true, font);
        EXPECT_TRUE(b.fits) << c.text;
        EXPECT_EQ(b.size, 10) << c.text;
        EXPECT_EQ(Joined(b.lines), c.lines) << c.text;
        EXPECT_EQ(TextLayout::RuleBroken(b), "") << c.text;
    }
}

TEST(TextLayoutTest, TextThatDoesNotFitShrinks) {
    EvenFont font;
    // Too tall at 40: six lines of three in a box two lines high.
    TextBlock tall = TextLayout::LayOut("あいうえおかきくけこさしすせそたちつ", 40, 120, 100, true, font);
    EXPECT_LT(tall.size, 40);
    EXPECT_TRUE(tall.fits);
    EXPECT_LE(tall.height, 100);
    EXPECT_EQ(TextLayout::RuleBroken(tall), "");
    // Not wrapped and too wide: one line, smaller.
    TextBlock wide = TextLayout::LayOut("Quova's Way Home", 20, 200, 0, false, font);
    EXPECT_EQ(wide.lines.size(), 1u);
    EXPECT_LE(wide.width, 200);
    EXPECT_LT(wide.size, 20);
    // Where nothing fits, the smallest size says so.
    TextBlock never = TextLayout::LayOut("あいうえおかきくけこ", 30, 10, 10, true, font);
    EXPECT_FALSE(never.fits);
    EXPECT_EQ(never.size, TextLayout::MinimumSize(30));
    // A katakana word wider than the line breaks inside rather than overflowing.
    TextBlock word = TextLayout::LayOut("ストロベリー", 10, 40, 0, true, font);
    EXPECT_TRUE(word.fits);
    EXPECT_EQ(TextLayout::RuleBroken(word), "");
}

// A box fixed by its art takes a larger text size back only down to the text's own size:
// past that it overflows (for the checker and the audit to see) rather than shrink.
TEST(TextLayoutTest, AFixedBoxShrinksNoFurtherThanTheFloor) {
    EvenFont font;
    struct Case {
        const char* text;
        int size, floor, boxW;
        int wantSize;
        bool fits;
    } cases[] = {
        {"ab", 60, 40, 100, 50, true},   // shrinks to fit, above the floor
        {"ab", 60, 40, 60, 40, false},   // would need 30: stops at the floor and says so
        {"ab", 60, 80, 60, 60, false},   // a floor above the size is the size
        {"ab", 60, 0, 60, 30, true},     // no floor: as far as the usual minimum allows
    };
    for (const Case& c : cases) {
        TextBlock b = TextLayout::LayOut(c.text, c.size, c.boxW, 0, false, font, c.floor);
        EXPECT_LE(b.size, c.wantSize) << c.size << " floor " << c.floor << " in " << c.boxW;
        EXPECT_GE(b.size, c.wantSize - 2) << c.size << " floor " << c.floor << " in " << c.boxW;
        EXPECT_EQ(b.fits, c.fits) << c.size << " floor " << c.floor << " in " << c.boxW;
    }
    // Through the renderer: at 150 % a fixed box's text may give back the extra half, never
    // more; a free text in the same box shrinks below its own size.
    GameHarness game;
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    engine::Renderer& renderer = engine::Engine::Get().Render();
    TextLayout::SetScale(150);
    engine::TextStyle style;
    style.size = 40;
    style.wrap = false;
    engine::Rect box{0, 0, 110, 60};
    TextBlock free = renderer.LayOutText("WWWW", style, box);
    style.fixedBox = true;
    TextBlock fixed = renderer.LayOutText("WWWW", style, box);
    TextBlock roomy = renderer.LayOutText("W", style, box);
    TextLayout::SetScale(100);
    EXPECT_LT(free.size, 40);
    EXPECT_EQ(fixed.size, 40);
    EXPECT_FALSE(fixed.fits);
    EXPECT_EQ(roomy.size, 60);
}

TEST(TextLayoutTest, RuleBrokenNamesTheLine) {
    auto block = [](std::vector<std::string> lines, std::vector<bool> paragraph) {
        TextBlock b;
        b.lines = std::move(lines);
        b.paragraph = std::move(paragraph);
        return b;
    };
    EXPECT_NE(TextLayout::RuleBroken(block({"あい", "、う"}, {true, false})), "");
    EXPECT_NE(TextLayout::RuleBroken(block({"あい", "ーう"}, {true, false})), "");
    EXPECT_NE(TextLayout::RuleBroken(block({"あい「", "う"}, {true, false})), "");
    EXPECT_EQ(TextLayout::RuleBroken(block({"「あい", "う」"}, {true, false})), "");
    // A paragraph of the text may begin with a bullet.
    EXPECT_EQ(TextLayout::RuleBroken(block({"あい", "・う"}, {true, true})), "");
    EXPECT_NE(TextLayout::RuleBroken(block({"あい", "・う"}, {true, false})), "");
}

// Every text of every screen, location and item view, in both languages and at every text
// size, laid out with the game's font in its own box: none overflows, none breaks a rule.
TEST(TextLayoutTest, EveryTextFitsItsBoxInBothLanguagesAtEverySize) {
    GameHarness game;
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    // The real data alone, not the harness's stand-ins.
    std::string harnessRoot = engine::Resources::DataRoot();
    engine::Resources::SetDataRoot(GAME_DATA_ROOT);
    engine::Resources::ClearCache();
    EXPECT_EQ(engine::Resources::CheckAll(), std::vector<std::string>{});
    std::vector<engine::Resources::TextUse> uses = engine::Resources::TextUses();
    engine::Resources::ClearCache();
    engine::Resources::SetDataRoot(harnessRoot);
    ASSERT_GT(uses.size(), 100u);
    // Texts the code puts into a label of the data, in that label's box.
    struct CodeText {
        std::string object;  // the end of the label's path
        std::string text, ja;
    };
    std::vector<CodeText> code = {{"pc/picture/numText", Scene4_room1Manager::kOpenText, Scene4_room1Manager::kOpenJa}};
    for (const auto& label : SystemWindow::kLanguageLabels) code.push_back({"lang_button/value", label.text, label.ja});
    for (int percent : PlayerSettings::kTextSizes)
        code.push_back({"textsize_button/value", std::to_string(percent) + " %", ""});
    size_t found = 0;
    for (const auto& u : std::vector<engine::Resources::TextUse>(uses))
        for (const CodeText& c : code) {
            const std::string& end = c.object;
            if (u.object.size() < end.size() || u.object.compare(u.object.size() - end.size(), end.size(), end) != 0)
                continue;
            engine::Resources::TextUse use = u;
            use.text = c.text;
            use.ja = c.ja;
            uses.push_back(use);
            ++found;
        }
    EXPECT_EQ(found, code.size()) << "a label the code writes into is gone from the data";
    engine::Renderer& renderer = engine::Engine::Get().Render();
    std::vector<std::string> faults;
    int laidOut = 0;
    for (int percent : PlayerSettings::kTextSizes) {
        TextLayout::SetScale(percent);
        for (const auto& u : uses) {
            if (u.w <= 0 || u.h <= 0) continue;
            for (const std::string* text : {&u.text, &u.ja}) {
                if (text->empty()) continue;
                engine::TextStyle style;
                style.size = u.size;
                style.wrap = u.wrap;
                style.fixedBox = u.fixedBox;
                TextBlock b = renderer.LayOutText(*text, style, {0, 0, u.w, u.h});
                ++laidOut;
                std::string where = u.file + ": " + u.object + " at " + std::to_string(percent) + " %: ";
                if (!b.fits) faults.push_back(where + "overflows its box: " + *text);
                std::string broken = TextLayout::RuleBroken(b);
                if (!broken.empty()) faults.push_back(where + broken);
            }
        }
    }
    TextLayout::SetScale(100);
    EXPECT_GT(laidOut, 600);
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
