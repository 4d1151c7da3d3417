// Which button a tap reaches: covering panels, see-through images, labels on buttons, and
// presses that end somewhere else.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Buttons in a row of 200 x 200 cells; "panel" covers "covered", "glass" lies over
// "plain" but lets taps through.
const char* kBoard = R"(
name: board
fill: true
Probe: {id: board}
children:
  - name: plain
    rect: [0, 0, 200, 200]
    image: {color: "#ffffff"}
    button: Probe.Take 1
  - name: covered
    rect: [300, 0, 200, 200]
    image: {color: "#ffffff"}
    button: Probe.Take 2
  - name: labelled
    rect: [0, 300, 200, 200]
    image: {color: "#ffffff"}
    button: Probe.Take 3
    children:
      - name: label
        fill: true
        text: {text: "Go"}
      - name: icon
        rect: [100, 100, 50, 50]
        image: {color: "#ff0000"}
  - name: locked
    rect: [300, 300, 200, 200]
    image: {color: "#ffffff"}
    button: {onClick: Probe.Take 4, interactable: false}
  - name: panel
    rect: [250, 0, 300, 250]
    image: {color: "#000000"}
  - name: glass
    rect: [0, 0, 200, 200]
    image: {color: "#ffffff40", raycast: false}
)";

// Drives taps through a small board of buttons and images and checks which probe handler ran.
// SetUp writes kBoard to a temporary data root, builds it as a parentless object and runs a frame.
// The tests then queue pointer events, run a frame to have them handled, and compare the event
// log. Input, TestProbe and the world are reached through static calls, so their state outlives a
// test and has to be put back.
class InputTest : public ::testing::Test {
protected:
    // Probe must be registered before the template is built, because a script name the loader does
    // not know is a load error. The log is cleared after the world is reset, so that anything
    // recorded while old objects are destroyed goes too.
    void SetUp() override {
        TestProbe::Register();
        TestWorld::Reset();
        TestProbe::Clear();
        root_.Write("t/board.yaml", kBoard);
        std::string error;
        board = Resources::Instantiate("t/board", Obj{}, &error);
        ASSERT_TRUE(board.Valid()) << error;
        // Gets the board's create and start hooks over with before a test queues its first tap.
        TestWorld::Frame();
    }
    void TearDown() override {
        TestWorld::Reset();
        TestProbe::Clear();
    }
    TempDataRoot root_;
    Obj board;
};

// Later siblings lie on top: glass comes last in the template and so covers plain. The glass rows
// differ in the raycast flag alone, so it is that flag and not the see-through colour that lets a
// tap pass.
TEST_F(InputTest, TapReachesTheTopmostShownObjectThatTakesTaps) {
    struct Case {
        const char* name;
        std::function<void(Obj)> setup;
        Vec2 down, up;
        std::function<void(Obj)> between;  // while the pointer is held
        // The expected Take entries of the log, as probe id and argument; empty means that no
        // button fired.
        const char* clicks;
    };
    auto none = [](Obj) {};
    // The points follow from kBoard. (400, 100) is inside both covered (x 300 to 500) and panel (x
    // 250 to 550). The icon sits at 100, 100 within labelled, which starts at 0, 300, so it spans
    // x 100 to 150 and y 400 to 450 and holds (120, 420). (100, 250) falls in the gap between
    // plain, ending at y 200, and labelled, starting at y 300.
    const Case cases[] = {
        {"plain button, under see-through glass", none, {100, 100}, {100, 100}, none, "Take:board 1"},
        {"glass that takes taps covers it",
         [](Obj b) { b.Child("glass").GetComponent<Image>()->raycast = true; }, {100, 100}, {100, 100}, none, ""},
        {"shown panel covers a button", none, {400, 100}, {400, 100}, none, ""},
        {"hidden panel does not", [](Obj b) { b.Child("panel").Hide(); }, {400, 100}, {400, 100}, none, "Take:board 2"},
        {"the uncovered part of a button", none, {400, 280}, {400, 280}, none, ""},
        {"label of a button", none, {20, 320}, {20, 320}, none, "Take:board 3"},
        {"picture on a button", none, {120, 420}, {120, 420}, none, "Take:board 3"},
        {"press on one, release on another", none, {100, 100}, {100, 400}, none, ""},
        {"press beside, release on it", none, {700, 100}, {100, 100}, none, ""},
        {"release beside it", none, {100, 100}, {100, 250}, none, ""},
        {"slide off and back", none, {100, 100}, {100, 100},
         [](Obj) { Input::Queue({PointerEvent::Move, 700, 700}); }, "Take:board 1"},
        {"hidden while held", none, {100, 100}, {100, 100}, [](Obj b) { b.Child("plain").Hide(); }, ""},
        {"covered while held", none, {100, 100}, {100, 100},
         [](Obj b) { b.Child("glass").GetComponent<Image>()->raycast = true; }, ""},
        {"not interactable", none, {400, 400}, {400, 400}, none, ""},
        {"hidden board", [](Obj b) { b.Hide(); }, {100, 100}, {100, 100}, none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows hide objects or switch raycast on, so every row gets a new board. The test
        // framework also calls SetUp and TearDown around the whole test, which means both must
        // bear being run twice in a row.
        SetUp();
        c.setup(board);
        TestProbe::Events().clear();
        // Press and release go into separate frames, so that the press has been handled when the
        // between step changes the board.
        Input::Queue({PointerEvent::Down, c.down.x, c.down.y});
        TestWorld::Frame();
        // A Move queued here is handled ahead of the Up below. In the slide row the pointer goes
        // from (100, 100) to (700, 700) and back, and still clicks.
        c.between(board);
        Input::Queue({PointerEvent::Up, c.up.x, c.up.y});
        TestWorld::Frame();
        EXPECT_EQ(TestProbe::Joined({"Take"}), c.clicks);
        TearDown();
    }
}

// The object is the topmost image that takes taps; the control is the button that a tap there
// would operate, either on that object or on one above it in the tree. The icon has no button, so
// its parent labelled is named.
TEST_F(InputTest, HitTestNamesTheObjectHitAndTheButtonItOperates) {
    struct Case {
        Vec2 at;
        const char* object;
        const char* control;
    };
    const Case cases[] = {
        {{100, 100}, "plain", "plain"},     // through the glass
        {{400, 100}, "panel", ""},          // the panel is on top
        {{20, 320}, "labelled", "labelled"},  // a label takes no taps itself
        {{120, 420}, "icon", "labelled"},   // a picture on the button does
        {{700, 700}, "", ""},
    };
    for (const Case& c : cases) {
        // Asks directly, with no event queued and no frame run. At (700, 700) there is no image,
        // and the empty handles returned give an empty name.
        Input::Hit hit = Input::HitTest(c.at.x, c.at.y);
        EXPECT_EQ(hit.object.Name(), c.object) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.control.Name(), c.control) << c.at.x << "," << c.at.y;
    }
}

TEST_F(InputTest, ButtonShowsPressedOnlyWhileHeld) {
    Button* plain = board.Child("plain").GetComponent<Button>();
    Button* locked = board.Child("locked").GetComponent<Button>();
    Input::Queue({PointerEvent::Down, 100, 100});
    TestWorld::Frame();
    EXPECT_TRUE(plain->Pressed());
    // Pressed changes when a frame handles the queued event, so each check follows a Frame call.
    Input::Queue({PointerEvent::Up, 100, 100});
    TestWorld::Frame();
    EXPECT_FALSE(plain->Pressed());
    // (400, 400) is inside locked, which spans 300 to 500 both ways, but its interactable flag is
    // false.
    Input::Queue({PointerEvent::Down, 400, 400});
    TestWorld::Frame();
    EXPECT_FALSE(locked->Pressed());
}

TEST_F(InputTest, ObjectsATapCreatesStartBeforeTheNextTapOfTheSameFrame) {
    // The first tap opens a view over the same point, as a pickup opens its item view.
    root_.Write("t/view.yaml", R"(
name: view
rect: [0, 0, 200, 200]
Probe: {id: view}
image: {color: "#ffffff"}
button: Probe.Take 9
)");
    // The action is keyed by hook and probe id, without the argument 1. The view's probe has
    // another id, so its own Take does not open a second view.
    TestProbe::Actions()["Take:board"] = [](TestProbe&) {
        std::string error;
        EXPECT_TRUE(Resources::Instantiate("t/view", Obj{}, &error).Valid()) << error;
    };
    // Both taps are queued before the one frame below, so four events are handled in it.
    for (int taps = 0; taps < 2; ++taps) {
        Input::Queue({PointerEvent::Down, 100, 100});
        Input::Queue({PointerEvent::Up, 100, 100});
    }
    TestWorld::Frame();
    // The second tap must find the view already started. If starting waited for the end of the
    // frame, start:view would come after Take:view 9.
    EXPECT_EQ(TestProbe::Joined({"Take", "create:view", "start:view"}),
              "Take:board 1 create:view start:view Take:view 9");
}

TEST_F(InputTest, InterceptorSwallowsEventsBeforeTheTree) {
    int seen = 0;
    // Returning true consumes the event. The counter is raised before the comparison, so the
    // result is true for both events.
    Input::SetInterceptor([&](const PointerEvent&) { return ++seen > 0; });
    Input::Queue({PointerEvent::Down, 100, 100});
    Input::Queue({PointerEvent::Up, 100, 100});
    TestWorld::Frame();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(TestProbe::Joined({"Take"}), "");
    // The interceptor holds a reference to the local counter and would outlive this test, so it is
    // removed before the counter goes out of scope.
    Input::SetInterceptor(nullptr);
}

// Taps that operate no control reach the listener with the object hit, only when press and
// release land on the same object; every release counts as this frame's tap.
TEST_F(InputTest, TapOnNothingNamesTheObjectPressedAndReleased) {
    struct Case {
        const char* name;
        Vec2 down, up;
        const char* heard;
    };
    const Case cases[] = {
        {"on the panel", {400, 100}, {410, 120}, "panel"},
        {"on a button", {100, 100}, {100, 100}, ""},
        {"from the panel onto a button", {400, 100}, {100, 100}, ""},
        {"from the panel off it", {400, 100}, {700, 700}, ""},
        {"on nothing at all", {700, 700}, {700, 700}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string heard;
        // Replaces the previous row's listener, whose captured string has gone out of scope.
        Input::SetTapOnNothing([&](Obj o) { heard += o.Name(); });
        Input::Queue({PointerEvent::Down, c.down.x, c.down.y});
        Input::BeginFrame();  // as the engine's frame starts
        TestWorld::Frame();
        // A press alone is not yet a tap.
        EXPECT_FALSE(Input::TappedThisFrame());
        Input::Queue({PointerEvent::Up, c.up.x, c.up.y});
        Input::BeginFrame();  // as the engine's frame starts
        TestWorld::Frame();
        // True in every row, even where the listener hears nothing. In the first row the pointer
        // moves from (400, 100) to (410, 120), still on the panel, so the listener is called as
        // well.
        EXPECT_TRUE(Input::TappedThisFrame());
        EXPECT_EQ(heard, c.heard);
        Input::BeginFrame();  // as the engine's frame starts
        TestWorld::Frame();
        // A third frame without events shows that the flag does not carry over.
        EXPECT_FALSE(Input::TappedThisFrame());
    }
    Input::SetTapOnNothing({});
}

}  // namespace

// Small buttons are reached a thumb's width around their pictures: the nearer picture wins
// where two paddings meet, and a padding never reaches under what is drawn above it.
TEST_F(InputTest, SmallButtonsAreReachedAroundTheirPicturesByTheNearest) {
    TestWorld::Reset();
    root_.Write("t/small.yaml", R"(
name: small
fill: true
Probe: {id: small}
children:
  - name: a
    rect: [100, 100, 60, 60]
    image: {color: "#ffffff"}
    button: Probe.Take 1
  - name: b
    rect: [180, 100, 60, 60]
    image: {color: "#ffffff"}
    button: Probe.Take 2
  - name: c
    rect: [600, 600, 40, 40]
    image: {color: "#ffffff"}
    button: Probe.Take 3
  - name: cover
    rect: [640, 560, 100, 100]
    image: {color: "#000000"}
)");
    std::string error;
    Obj small = Resources::Instantiate("t/small", Obj{}, &error);
    ASSERT_TRUE(small.Valid()) << error;
    TestWorld::Frame();
    struct Case {
        Vec2 at;
        const char* control;
    };
    const Case cases[] = {
        {{130, 75}, "a"},   // above its picture, inside the padding
        {{165, 130}, "a"},  // between the two, nearer a
        {{176, 130}, "b"},  // nearer b
        {{255, 130}, "b"},
        {{130, 190}, "a"},
        {{570, 620}, "c"},
        {{660, 600}, ""},   // on the cover drawn above c's padding
        {{130, 230}, ""},   // beyond any padding
    };
    for (const Case& c : cases) {
        Input::Hit hit = Input::HitTest(c.at.x, c.at.y);
        EXPECT_EQ(hit.control.Name(), c.control) << c.at.x << "," << c.at.y;
    }
    // A tap in the padding clicks the button, as one on its picture does.
    TestProbe::Clear();
    Input::Queue({PointerEvent::Down, 130, 75});
    Input::Queue({PointerEvent::Up, 130, 75});
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined({"Take"}), "Take:small 1");
}

// A tap-anywhere backdrop (a bubble's dismissal, spanning the canvas) yields to the touch
// areas of the bar's buttons beside it, whether drawn above or below it, and still covers the
// place's hotspots lying wholly under it.
TEST_F(InputTest, BackdropTakesOnlyTapsNoTouchAreaClaims) {
    TestWorld::Reset();
    root_.Write("t/backdrop.yaml", R"(
name: screen
fill: true
Probe: {id: screen}
children:
  - name: stage
    rect: [0, 120, 1080, 1500]
    children:
      - name: hotspot
        rect: [0, 0, 300, 300]
        button: Probe.Take 1
      - name: dismiss
        fill: true
        button: Probe.Take 2
  - name: bar
    rect: [0, 0, 1080, 120]
    image: {color: "#3a3552"}
    children:
      - name: settings
        rect: [12, 12, 96, 96]
        image: {color: "#ffffff"}
        button: Probe.Take 3
  - name: notice
    rect: [0, 120, 1080, 1500]
    button: Probe.Take 4
)");
    std::string error;
    Obj screen = Resources::Instantiate("t/backdrop", Obj{}, &error);
    ASSERT_TRUE(screen.Valid()) << error;
    Obj notice = World::Get().Find("notice");
    struct Case {
        bool notice;
        Vec2 at;
        const char* control;
    };
    const Case cases[] = {
        {false, {60, 123}, "settings"},  // the bar button's padding over the backdrop below it
        {false, {60, 200}, "dismiss"},   // on the hotspot under the backdrop
        {false, {600, 900}, "dismiss"},
        {true, {60, 123}, "settings"},   // and over one drawn above it
        {true, {60, 200}, "notice"},
        {true, {600, 130}, "notice"},
    };
    for (const Case& c : cases) {
        notice.SetActive(c.notice);
        TestWorld::Frame();
        EXPECT_EQ(Input::HitTest(c.at.x, c.at.y).control.Name(), c.control) << c.notice << " " << c.at.x << "," << c.at.y;
    }
}

// Each finger holds its own press: two down on two buttons both act on release, in either
// order of lifting, and none stays darkened; two on one button keep it pressed until both lift.
TEST_F(InputTest, EachFingerHoldsItsOwnPress) {
    Button* plain = board.Child("plain").GetComponent<Button>();
    Button* labelled = board.Child("labelled").GetComponent<Button>();
    struct Case {
        const char* name;
        std::vector<PointerEvent> events;
        const char* clicks;
        bool plainHeld;
    } cases[] = {
        {"lifted in the order pressed",
         {{PointerEvent::Down, 100, 100, 1}, {PointerEvent::Down, 100, 400, 2}, {PointerEvent::Up, 100, 100, 1},
          {PointerEvent::Up, 100, 400, 2}},
         "Take:board 1 Take:board 3", false},
        {"lifted the other way",
         {{PointerEvent::Down, 100, 100, 1}, {PointerEvent::Down, 100, 400, 2}, {PointerEvent::Up, 100, 400, 2},
          {PointerEvent::Up, 100, 100, 1}},
         "Take:board 3 Take:board 1", false},
        {"the second finger lifted off its button",
         {{PointerEvent::Down, 100, 100, 1}, {PointerEvent::Down, 100, 400, 2}, {PointerEvent::Up, 700, 700, 2},
          {PointerEvent::Up, 100, 100, 1}},
         "Take:board 1", false},
        {"two fingers on one button, one lifted",
         {{PointerEvent::Down, 100, 100, 1}, {PointerEvent::Down, 120, 120, 2}, {PointerEvent::Up, 100, 100, 1}},
         "Take:board 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProbe::Events().clear();
        for (const PointerEvent& e : c.events) {
            Input::Queue(e);
            TestWorld::Frame();
        }
        EXPECT_EQ(TestProbe::Joined({"Take"}), c.clicks);
        EXPECT_EQ(plain->Pressed(), c.plainHeld);
        EXPECT_FALSE(labelled->Pressed());
        Input::Reset();
        plain->SetPressed(false);
    }
}

// At the canvas's edge a small button's padding goes inward, so it keeps a thumb's height.
TEST_F(InputTest, PaddingAtTheCanvasEdgeGoesInward) {
    TestWorld::Reset();
    root_.Write("t/edge.yaml", R"(
name: edge
fill: true
Probe: {id: edge}
children:
  - name: corner
    rect: [10, 10, 80, 80]
    image: {color: "#ffffff"}
    button: Probe.Take 1
)");
    std::string error;
    ASSERT_TRUE(Resources::Instantiate("t/edge", Obj{}, &error).Valid()) << error;
    TestWorld::Frame();
    EXPECT_EQ(Input::HitTest(120, 120).control.Name(), "corner");  // 126 px from the edge
    EXPECT_EQ(Input::HitTest(130, 50).control.Name(), "");
}
