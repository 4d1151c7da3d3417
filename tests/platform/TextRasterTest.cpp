// Texts keep every glyph whole: descenders below the font's declared descent, accents above
// its ascent, and the lines of a wrapped caption, none painting over another.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/TextLayout.h"

namespace engine {
namespace {

const char* kFont = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";

// The ink of a frame: how much darker than white it is, summed over a box.
long Darkness(const std::vector<uint8_t>& rgba, int w, const Rect& box) {
    long sum = 0;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x) sum += 255 - rgba[(size_t(y) * w + x) * 4];
    return sum;
}

// The ink SDL draws for a line on its own, at its full height.
long LineInk(TTF_Font* font, const std::string& line) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{0, 0, 0, 255});
    if (!s) return 0;
    long sum = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) sum += static_cast<const uint8_t*>(s->pixels)[size_t(y) * s->pitch + x * 4 + 3];
    SDL_FreeSurface(s);
    return sum;
}

TEST(TextRasterTest, EveryLineKeepsItsWholeInkAtEverySize) {
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(true, 0, 0, false, error)) << error;
    renderer.SetFontPath(kFont);
    const std::vector<std::string> texts = {
        "Settings: jiggly queue, yappy pug",         // descenders below the declared descent
        "Émile's Ångström café, Ça va? gjpqy",       // accents above the ascent, descenders below
        "Tap to begin. The greengrocer's bag of figs, quietly hanging by the gate.",  // wraps
        "ぎゃっ、ぱぴぷ「ゆ」。きょうは　がっこう",  // Japanese, wrapped
        "Ég ぴょん jpg",
    };
    const Rect box{60, 200, 960, 1400};
    for (int scale : {100, 125, 150}) {
        TextLayout::SetScale(scale);
        for (int size : {24, 36, 48, 64, 96}) {
            for (const std::string& text : texts) {
                TextStyle style;
                style.size = size;
                style.color = Color{0, 0, 0, 255};
                style.valign = VAlign::Top;
                TextBlock block = renderer.LayOutText(text, style, box);
                TTF_Font* font = TTF_OpenFont(kFont, block.size);
                ASSERT_NE(font, nullptr);
                long want = 0;
                for (const std::string& line : block.lines) want += LineInk(font, line);
                TTF_CloseFont(font);
                renderer.BeginFrame();
                renderer.FillRect({0, 0, float(kCanvasWidth), float(kCanvasHeight)}, Color{255, 255, 255, 255});
                renderer.DrawText(text, style, box);
                renderer.EndFrame();
                std::vector<uint8_t> rgba;
                int w = 0, h = 0;
                ASSERT_TRUE(renderer.ReadFrame(rgba, w, h));
                long got = Darkness(rgba, w, {0, 0, float(w), float(h)});
                // Rounding in the blend costs a little; a cut descender or a line painted over
                // the one above costs several percent.
                EXPECT_NEAR(double(got), double(want), want * 0.01 + 255)
                    << "\"" << text << "\" at " << size << " px, " << scale << " %, " << block.lines.size() << " lines";
                // And it stays inside the box it was laid out in.
                EXPECT_EQ(Darkness(rgba, w, {0, 0, float(w), box.y}), 0) << text << " reaches above its box";
            }
        }
    }
    TextLayout::SetScale(100);
    renderer.Shutdown();
}

}  // namespace
}  // namespace engine
