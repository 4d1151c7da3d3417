// The draw step draws a frame only when its picture differs from the one on show: every kind
// of change counts, and a still screen, or a change back and forth within one frame, does not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/DrawContext.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/RawImage.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/TextLayout.h"
#include "platform/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A veil drawn by a draw hook, as fades are.
struct Veil : Component {
    // Kept within 0 to 255, since the cast to uint8_t would wrap 256 to 0. At 0 the hook issues no
    // fill at all, so the veil leaves no trace in the picture.
    int alpha = 0;
    void OnDrawGui() override {
        if (alpha > 0) Gui::FillFullScreen({0, 0, 0, static_cast<uint8_t>(alpha)});
    }
};

// Read by the overlay callback when it runs, so flipping it changes what is drawn without touching
// any object in the world.
bool g_overlay = false;

class DrawStepTest : public ::testing::Test {
public:
    // Also called by hand from the test that loops over cases, so it must work when run again: it
    // resets the world first and reassigns every handle.
    void SetUp() override {
        TestWorld::Reset();
        World& w = World::Get();
        panel = w.Create("panel");
        panel.SetLocalRect({0, 0, 1080, 1920});
        panel.AddComponent<Image>()->color = {200, 200, 200, 255};
        picture = w.Create("picture", panel);
        picture.SetLocalRect({100, 100, 300, 300});
        picture.AddComponent<Image>()->sprite = Sprite{"sprites/a.svg"};
        label = w.Create("label", panel);
        label.SetLocalRect({100, 500, 600, 100});
        label.AddComponent<Text>()->SetText("Hello");
        button = w.Create("button", panel);
        button.SetLocalRect({100, 700, 200, 200});
        button.AddComponent<Button>();
        photo = w.Create("photo", panel);
        photo.SetLocalRect({500, 100, 300, 300});
        photo.AddComponent<RawImage>();
        // The veil is a root object rather than a child of the panel, which is why it is awakened
        // separately below.
        veil = w.Create("veil").AddComponent<Veil>();
        w.Awaken(panel);
        w.Awaken(veil->object());
        g_overlay = false;
        Engine::Service overlay;
        overlay.name = "test overlay";
        overlay.overlay = [](DrawContext& ctx) {
            if (g_overlay) ctx.FillRect({0, 0, 100, 100}, {255, 0, 0, 255});
        };
        Engine::Get().AddService(std::move(overlay));
        // The starting picture must already be on show before a test counts anything, or its first
        // draw would be taken for a change.
        TestWorld::Frames(2);
    }
    void TearDown() override {
        // The "player's text scale" case changes this setting, which is not held by any object
        // here, so it is put back explicitly.
        TextLayout::SetScale(100);
        Engine::Service none;
        none.name = "test overlay";
        Engine::Get().AddService(std::move(none));
        TestWorld::Reset();
    }
    // Frames whose picture changed over one frame after the action.
    static long ChangedBy(const std::function<void()>& action) {
        // The counter keeps running across frames, so only the difference matters. The action
        // finishes before the single frame runs, so several edits inside one action are judged
        // together by their end result.
        long before = Engine::Get().FramesChanged();
        action();
        TestWorld::Frame();
        return Engine::Get().FramesChanged() - before;
    }
    Obj panel, picture, label, button, photo;
    Veil* veil = nullptr;
};

TEST_F(DrawStepTest, EachKindOfChangeDrawsOneFrameAndStillnessDrawsNone) {
    // Two pixels by one at three bytes each gives the 6 bytes assigned below. The photograph case
    // captures the shared pointer by value.
    auto shared = std::make_shared<Picture>();
    shared->width = 2;
    shared->height = 1;
    shared->rgb.assign(6, 128);
    struct Case {
        const char* name;
        std::function<void(DrawStepTest&)> change;
    };
    // Each change receives the fixture as an argument and looks up its members when called, so it
    // acts on the objects built by the latest SetUp.
    const Case cases[] = {
        {"hidden", [](DrawStepTest& t) { t.picture.Hide(); }},
        {"moved", [](DrawStepTest& t) { t.picture.SetPosition(120, 100); }},
        {"resized", [](DrawStepTest& t) { t.picture.SetLocalRect({100, 100, 310, 300}); }},
        {"parent moved", [](DrawStepTest& t) { t.panel.SetPosition(0, 10); }},
        {"created", [](DrawStepTest& t) { World::Get().Create("new", t.panel).AddComponent<Image>(); }},
        {"destroyed", [](DrawStepTest& t) { t.label.Destroy(); }},
        {"brought to front", [](DrawStepTest& t) { t.picture.MoveToFront(); }},
        {"sprite", [](DrawStepTest& t) { t.picture.GetComponent<Image>()->sprite = Sprite{"sprites/b.svg"}; }},
        {"colour", [](DrawStepTest& t) { t.panel.GetComponent<Image>()->color.a = 128; }},
        {"text", [](DrawStepTest& t) { t.label.GetComponent<Text>()->SetText("Bye"); }},
        {"text size", [](DrawStepTest& t) { t.label.GetComponent<Text>()->size = 60; }},
        {"player's text scale", [](DrawStepTest&) { TextLayout::SetScale(TextLayout::Scale() + 25); }},
        {"button pressed", [](DrawStepTest& t) { t.button.GetComponent<Button>()->SetPressed(true); }},
        {"photograph", [shared](DrawStepTest& t) { t.photo.GetComponent<RawImage>()->SetPicture(shared); }},
        {"draw hook draws", [](DrawStepTest& t) { t.veil->alpha = 200; }},
        {"overlay", [](DrawStepTest&) { g_overlay = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case keeps one change, such as the destroyed label, from
        // affecting the next. The framework has already run SetUp once before the test body and
        // runs TearDown once more after it, so both must stand being repeated.
        SetUp();
        EXPECT_EQ(ChangedBy([] {}), 0) << "a still screen";
        EXPECT_EQ(ChangedBy([&] { c.change(*this); }), 1);
        EXPECT_EQ(ChangedBy([] {}), 0) << "still again";
        TearDown();
    }
}

TEST_F(DrawStepTest, WhatEndsAsItWasDrawsNothing) {
    // Hide and Show cancel out, the text is set to what it already says, and the veil's alpha is
    // already 0.
    EXPECT_EQ(ChangedBy([&] {
                  picture.Hide();
                  picture.Show();
                  label.GetComponent<Text>()->SetText("Hello");
                  veil->alpha = 0;
              }),
              0);
    // A fade in progress changes every frame, and stops drawing when it ends.
    long drawn = 0;
    // Alpha starts at 0 and takes the values 250, 200, 150, 100, 50 and 0. Each differs from the
    // frame before, including the last step, where the fill disappears, hence six.
    for (int a = 250; a >= 0; a -= 50) drawn += ChangedBy([&] { veil->alpha = a; });
    EXPECT_EQ(drawn, 6);
    EXPECT_EQ(ChangedBy([] {}), 0);
}

TEST_F(DrawStepTest, ARequestedRedrawDrawsAStillFrame) {
    // Nothing in the world changes here, so the one counted frame comes from the request alone.
    // The next check shows that a request lasts for a single frame.
    EXPECT_EQ(ChangedBy([] { Engine::Get().RequestRedraw(); }), 1);
    EXPECT_EQ(ChangedBy([] {}), 0);
}

}  // namespace
