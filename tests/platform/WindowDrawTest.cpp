// A window smaller than the canvas is drawn at its own size (a quarter of the pixels in the
// usual window) and shown unscaled; reads still get the whole canvas, as a full-size window
// draws it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "tests/support/TempDataRoot.h"

#if defined(__SANITIZE_ADDRESS__)
// A real window loads the video driver's libraries, which keep allocations to process exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace engine {
namespace {

const char* kRed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
<rect width="40" height="40" fill="#ff0000"/></svg>)";

class WindowDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        root.Write("red.svg", kRed);
    }

    static void Draw(Renderer& r, const DrawList& list) {
        r.SetFontPath("/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf");
        r.SetPicture(&list);
        r.BeginFrame();
        list.Replay(r);
        r.EndFrame();
    }
    // The renderer's own window: the only one open when this is called.
    static SDL_Window* OnlyWindow() {
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    // What the window shows: the software renderer presents into the window's surface.
    static Color Shown(SDL_Window* window, int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch +
                                                        size_t(x) * 4);
        Color c;
        SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    static void ExpectColor(Color got, Color want, const std::string& where) {
        EXPECT_NEAR(got.r, want.r, 8) << where;
        EXPECT_NEAR(got.g, want.g, 8) << where;
        EXPECT_NEAR(got.b, want.b, 8) << where;
    }

    TempDataRoot root;
};

TEST_F(WindowDrawTest, ASmallWindowDrawsAtItsSizeAndAReadGetsTheCanvasAsAFullWindowDrawsIt) {
    DrawList list;
    list.FillRect({0, 0, 1080, 1920}, {30, 60, 90, 255});
    list.DrawSprite({"red.svg"}, {100, 200, 400, 400}, {});
    list.FillRect({0, 900, 1080, 300}, {0, 0, 0, 128});  // a dim
    list.FillRect({701, 1300, 1, 200}, {255, 255, 255, 255});  // a hairline
    list.DrawText("Hello", TextStyle{}, {100, 1500, 800, 200});
    list.FillRoundedRect({600, 200, 300, 200}, 40, {0, 255, 0, 255});

    std::string error;
    Renderer full;
    ASSERT_TRUE(full.Init(false, 1080, 1920, false, error)) << error;
    ASSERT_TRUE(full.Open(error)) << error;
    Draw(full, list);
    EXPECT_EQ(full.DrawSize().w, 1080);
    std::vector<uint8_t> want;
    int ww = 0, wh = 0;
    ASSERT_TRUE(full.ReadFrame(want, ww, wh));
    full.Shutdown();

    Renderer small;
    ASSERT_TRUE(small.Init(false, 540, 960, false, error)) << error;
    ASSERT_TRUE(small.Open(error)) << error;
    Draw(small, list);
    EXPECT_EQ(small.DrawSize().w, 540);
    EXPECT_EQ(small.DrawSize().h, 960);
    EXPECT_EQ(small.RasterSize({100, 200, 400, 400}).w, 200);

    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    ExpectColor(Shown(window, 150, 200), {255, 0, 0, 255}, "the sprite");
    ExpectColor(Shown(window, 20, 20), {30, 60, 90, 255}, "the ground");
    ExpectColor(Shown(window, 20, 500), {15, 30, 45, 255}, "the dim");
    ExpectColor(Shown(window, 351, 700), {255, 255, 255, 255}, "the hairline keeps a pixel");

    std::vector<uint8_t> got;
    int gw = 0, gh = 0;
    ASSERT_TRUE(small.ReadFrame(got, gw, gh));
    EXPECT_EQ(gw, 1080);
    EXPECT_EQ(gh, 1920);
    EXPECT_TRUE(got == want) << "a read is the canvas at its own size";
    // The window still shows its own frame, and goes on drawing at its size.
    EXPECT_EQ(small.DrawSize().w, 540);
    Draw(small, list);
    ExpectColor(Shown(window, 150, 200), {255, 0, 0, 255}, "the sprite after the read");
}

TEST_F(WindowDrawTest, TheLetterboxIsRightAtOddWindowSizes) {
    // Left half red, right half blue: the seam and every edge of the picture can be found.
    DrawList list;
    list.FillRect({0, 0, 540, 1920}, {255, 0, 0, 255});
    list.FillRect({540, 0, 540, 1920}, {0, 0, 255, 255});
    std::string error;
    Renderer r;
    ASSERT_TRUE(r.Init(false, 540, 960, false, error)) << error;
    ASSERT_TRUE(r.Open(error)) << error;
    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    const SDL_Point sizes[] = {{540, 960}, {337, 601}, {1280, 720}, {900, 900}, {360, 1000}, {541, 961}, {1200, 2134}};
    for (const SDL_Point& size : sizes) {
        std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
        SCOPED_TRACE(at);
        SDL_SetWindowSize(window, size.x, size.y);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Draw(r, list);
        float scale = std::min(size.x / 1080.0f, size.y / 1920.0f);
        int w = static_cast<int>(1080 * scale), h = static_cast<int>(1920 * scale);
        int x0 = (size.x - w) / 2, y0 = (size.y - h) / 2;
        EXPECT_EQ(r.DrawSize().w, std::min(w, 1080));
        EXPECT_EQ(r.DrawSize().h, std::min(h, 1920));
        const Color red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
        ExpectColor(Shown(window, x0, y0), red, at + " top left");
        ExpectColor(Shown(window, x0 + w - 1, y0 + h - 1), blue, at + " bottom right");
        ExpectColor(Shown(window, x0 + w / 2 - 2, y0 + h / 2), red, at + " left of the seam");
        ExpectColor(Shown(window, x0 + w / 2 + 2, y0 + h / 2), blue, at + " right of the seam");
        if (x0 > 0) {
            ExpectColor(Shown(window, x0 - 1, y0), black, at + " left bar");
            ExpectColor(Shown(window, x0 + w, y0), black, at + " right bar");
        }
        if (y0 > 0) {
            ExpectColor(Shown(window, x0, y0 - 1), black, at + " top bar");
            ExpectColor(Shown(window, x0 + w - 1, y0 + h), black, at + " bottom bar");
        }
    }
    r.Shutdown();
}

// The engine hands the renderer the picture on show, so a photograph taken in a small window
// is of the whole canvas.
TEST_F(WindowDrawTest, TheEnginesReadInASmallWindowIsOfTheWholeCanvas) {
    root.Write("screens/Corner.yaml", R"(
objects:
  - name: corner
    rect: [0, 0, 200, 200]
    image: {color: "#ffffff"}
)");
    EngineOptions options;
    options.dataRoot = root.Path();
    options.dataDir = root.Path() + "/dd";
    std::string error;
    Engine& engine = Engine::Get();
    ASSERT_TRUE(engine.Boot(options, error)) << error;
    ASSERT_TRUE(engine.Launch(error, "Corner")) << error;
    engine.Frame();
    EXPECT_EQ(engine.Render().DrawSize().w, 540);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(engine.Render().ReadFrame(rgba, w, h));
    ASSERT_EQ(w, 1080);
    ASSERT_EQ(h, 1920);
    auto at = [&](int x, int y) { return rgba[(size_t(y) * w + x) * 4]; };
    EXPECT_EQ(at(199, 199), 255) << "the corner, at its canvas size";
    EXPECT_EQ(at(201, 201), 0);
    engine.Kill();
    engine.Shutdown();
}

}  // namespace
}  // namespace engine
