// The desktop's input path end to end: real SDL events pushed into the queue, polled by the
// engine, taken off the letterbox at several window sizes, to the button under the point.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestProbe.h"

using namespace engine;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// A real window loads the video driver's libraries, which keep allocations to process exit
// and are unloaded by then, so no report could name them; the rest of the suite checks leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

// Buttons near two opposite corners of the canvas, so any error in the mapping misses one.
const char* kScreen = R"(
objects:
  - name: board
    fill: true
    Probe: {id: board}
    children:
      - name: topLeft
        rect: [0, 0, 200, 200]
        image: {color: "#ffffff"}
        button: Probe.Take 1
      - name: bottomRight
        rect: [880, 1720, 200, 200]
        image: {color: "#ffffff"}
        button: Probe.Take 2
)";

class EventPathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestProbe::Register();
        root_ = new TempDataRoot;
        root_->Write("screens/Board.yaml", kScreen);
        EngineOptions options;
        options.headless = false;  // a real window, on the offscreen video driver
        options.dataRoot = root_->Path();
        options.dataDir = root_->Path() + "/dd";
        std::string error;
        ASSERT_TRUE(Engine::Get().Boot(options, error)) << error;
        ASSERT_TRUE(Engine::Get().Launch(error, "Board")) << error;
        // The engine's only window; tests reach it by id as the events name it.
        for (Uint32 id = 1; id < 64 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
    }
    static void TearDownTestSuite() {
        Engine::Get().Kill();
        Engine::Get().Shutdown();
        delete root_;
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        TestProbe::Events().clear();
    }

    // Where a canvas point shows in a window of that size: the canvas is scaled to fit and
    // centred, with bars on the long sides.
    static SDL_FPoint OnWindow(int ww, int wh, float cx, float cy) {
        float scale = std::min(ww / 1080.0f, wh / 1920.0f);
        float w = static_cast<float>(static_cast<int>(1080 * scale)), h = static_cast<float>(static_cast<int>(1920 * scale));
        float x0 = static_cast<float>(static_cast<int>((ww - w) / 2)), y0 = static_cast<float>(static_cast<int>((wh - h) / 2));
        return {x0 + cx * w / 1080.0f, y0 + cy * h / 1920.0f};
    }

    static void Mouse(Uint32 type, SDL_FPoint p, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.which = which;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void Finger(Uint32 type, SDL_FPoint p, int ww, int wh) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = SDL_GetWindowID(window_);
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = p.x / static_cast<float>(ww);
        e.tfinger.y = p.y / static_cast<float>(wh);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static std::string Clicks() { return TestProbe::Joined({"Take"}); }

    static TempDataRoot* root_;
    static SDL_Window* window_;
};

TempDataRoot* EventPathTest::root_ = nullptr;
SDL_Window* EventPathTest::window_ = nullptr;

TEST_F(EventPathTest, MouseAndTouchReachTheButtonUnderThePointAtEveryWindowSize) {
    const SDL_Point sizes[] = {{540, 960}, {1080, 1920}, {900, 900}, {1280, 720}, {360, 1000}, {337, 601}};
    for (const SDL_Point& size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        SDL_SetWindowSize(window_, size.x, size.y);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        ASSERT_EQ(ww, size.x);
        ASSERT_EQ(wh, size.y);
        Engine::Get().Frame();

        // A click near each corner of the canvas, well inside its button.
        TestProbe::Events().clear();
        for (SDL_FPoint c : {SDL_FPoint{30, 30}, SDL_FPoint{1050, 1890}}) {
            Mouse(SDL_MOUSEBUTTONDOWN, OnWindow(ww, wh, c.x, c.y));
            Mouse(SDL_MOUSEBUTTONUP, OnWindow(ww, wh, c.x, c.y));
        }
        Engine::Get().Frame();
        EXPECT_EQ(Clicks(), "Take:board 1 Take:board 2") << "mouse";

        // A touch, and the mouse events SDL makes from it, tap once.
        TestProbe::Events().clear();
        SDL_FPoint p = OnWindow(ww, wh, 980, 1820);
        Finger(SDL_FINGERDOWN, p, ww, wh);
        Mouse(SDL_MOUSEBUTTONDOWN, p, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
        Finger(SDL_FINGERUP, p, ww, wh);
        Mouse(SDL_MOUSEBUTTONUP, p, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
        Engine::Get().Frame();
        EXPECT_EQ(Clicks(), "Take:board 2") << "touch";

        // Just outside the canvas (in the bars, or past its edge) and with the other buttons.
        TestProbe::Events().clear();
        SDL_FPoint past = OnWindow(ww, wh, -12, 1890);
        Mouse(SDL_MOUSEBUTTONDOWN, past);
        Mouse(SDL_MOUSEBUTTONUP, past);
        for (Uint8 button : {Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)}) {
            Mouse(SDL_MOUSEBUTTONDOWN, OnWindow(ww, wh, 30, 30), button);
            Mouse(SDL_MOUSEBUTTONUP, OnWindow(ww, wh, 30, 30), button);
        }
        Engine::Get().Frame();
        EXPECT_EQ(Clicks(), "") << "outside, or not the left button";
    }
}

TEST_F(EventPathTest, KeysAndQuitArriveThroughTheQueue) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    Engine::Get().Frame();
    EXPECT_TRUE(Input::Pressed(Key::Escape));
    EXPECT_TRUE(Input::Held(Key::Escape));
    key.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    Engine::Get().Frame();
    EXPECT_FALSE(Input::Held(Key::Escape));

    EXPECT_FALSE(Engine::Get().QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Engine::Get().Frame();
    EXPECT_TRUE(Engine::Get().QuitRequested());
}

}  // namespace
