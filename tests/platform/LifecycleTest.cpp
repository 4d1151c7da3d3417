// Hook order of templates, shown and hidden objects, and objects made while a frame runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/Resources.h"
#include "platform/World.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Checks when the create, start and frame hooks run, by comparing the order in which probes log
// them as hook:id. SetUp only writes two templates: a tree whose branch c is inactive, and a
// single object s. The tests instantiate them, show or hide parts, and step frames by hand.
// Because the log is shared and keeps growing, a test clears it where earlier hooks would get in
// the way.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestProbe::Register();
        TestWorld::Reset();
        TestProbe::Clear();
        root_.Write("t/tree.yaml", R"(
name: a
Probe: {id: a}
children:
  - name: b
    Probe: {id: b}
    children:
      - name: b1
        Probe: {id: b1}
  - name: c
    active: false
    Probe: {id: c}
    children:
      - name: c1
        Probe: {id: c1}
)");
        root_.Write("t/spawn.yaml", "name: s\nProbe: {id: s}\n");
    }
    void TearDown() override {
        TestWorld::Reset();
        TestProbe::Clear();
    }

    // Without a parent the object becomes a root. The check is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value; after a failure the caller receives the
    // invalid handle.
    Obj Make(const std::string& path, Obj parent = {}) {
        std::string error;
        Obj o = Resources::Instantiate(path, parent, &error);
        EXPECT_TRUE(o.Valid()) << error;
        return o;
    }

    TempDataRoot root_;
};

TEST_F(LifecycleTest, TemplateCreatesEveryShownObjectBeforeAnyStart) {
    Make("t/tree");
    // The hidden branch gets nothing yet; nothing starts before the frame.
    EXPECT_EQ(TestProbe::Joined(), "create:a create:b create:b1");
    TestWorld::Frame();
    // Hooks run in phases over the whole tree, parent before child: every start comes before the
    // first frame hook.
    EXPECT_EQ(TestProbe::Joined(), "create:a create:b create:b1 start:a start:b start:b1 frame:a frame:b frame:b1");
    TestWorld::Frames(3);
    for (const char* id : {"a", "b", "b1"}) {
        EXPECT_EQ(TestProbe::Count(std::string("create:") + id), 1) << id;
        EXPECT_EQ(TestProbe::Count(std::string("start:") + id), 1) << id;
        // One frame above plus three here makes four.
        EXPECT_EQ(TestProbe::Count(std::string("frame:") + id), 4) << id;
    }
    EXPECT_EQ(TestProbe::Joined({"create:c", "start:c", "frame:c"}), "");
}

TEST_F(LifecycleTest, HiddenObjectsAreCreatedAndStartedWhenFirstShown) {
    Obj a = Make("t/tree");
    TestWorld::Frame();
    TestProbe::Events().clear();
    Obj c = a.Child("c");
    // Show runs the create hooks of the branch at once, while start waits for the next frame.
    c.Show();
    EXPECT_EQ(TestProbe::Joined(), "create:c create:c1");
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined({"start", "frame"}), "start:c start:c1 frame:a frame:b frame:b1 frame:c frame:c1");

    // Hidden again and shown again: no second creation or start.
    c.Hide();
    TestWorld::Frame();
    c.Show();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Count("create:c"), 1);
    EXPECT_EQ(TestProbe::Count("start:c1"), 1);
    // Counted since the log was cleared: one frame after the first Show, none while hidden, one
    // after the second Show.
    EXPECT_EQ(TestProbe::Count("frame:c"), 2);
}

TEST_F(LifecycleTest, FrameHooksRunOnlyOnShownObjects) {
    Obj a = Make("t/tree");
    TestWorld::Frame();
    TestProbe::Events().clear();
    // Hiding b also silences b1, though b1 itself was not hidden.
    a.Child("b").Hide();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined(), "frame:a");
    a.Hide();
    TestWorld::Frame();
    // The log is not cleared between steps, so an unchanged log means that this frame ran no hook.
    EXPECT_EQ(TestProbe::Joined(), "frame:a");
    a.Show();
    a.Child("b").Show();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined(), "frame:a frame:a frame:b frame:b1");
}

TEST_F(LifecycleTest, ObjectMadeInAHandlerStartsBeforeTheNextFrameHooks) {
    Obj a = Make("t/tree");
    TestWorld::Frame();
    TestProbe::Events().clear();
    Obj spawned;
    TestProbe::Actions()["frame:b"] = [&](TestProbe& p) {
        // Removes its own entry so that b spawns one object, not another in every later frame.
        TestProbe::Actions().erase("frame:b");
        spawned = Make("t/spawn", p.object());
    };
    TestWorld::Frame();
    // Created at once, started at the end of the frame, first frame hook in the next one.
    EXPECT_EQ(TestProbe::Joined(), "frame:a frame:b create:s frame:b1 start:s");
    TestProbe::Events().clear();
    TestWorld::Frame();
    // s was added under b after b1, so its frame hook comes after b1's.
    EXPECT_EQ(TestProbe::Joined(), "frame:a frame:b frame:b1 frame:s");
    EXPECT_EQ(spawned.Parent(), a.Child("b"));
}

TEST_F(LifecycleTest, TemplateUnderAHiddenParentWaitsUntilShown) {
    Obj holder = World::Get().Create("holder");
    holder.Hide();
    Make("t/spawn", holder);
    TestWorld::Frame();
    // Even the create hook waits, unlike for an object made under a shown parent, where Make runs
    // it immediately.
    EXPECT_EQ(TestProbe::Joined(), "");
    holder.Show();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined(), "create:s start:s frame:s");
}

TEST_F(LifecycleTest, HiddenBeforeItsStartStartsWhenShownAgain) {
    Obj s = Make("t/spawn");
    // s was created while shown, so its create hook has already run; only start is outstanding.
    s.Hide();
    TestWorld::Frames(2);
    EXPECT_EQ(TestProbe::Joined(), "create:s");
    s.Show();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined(), "create:s start:s frame:s");
}

TEST_F(LifecycleTest, CreationHookThatShowsAnotherObjectCreatesItOnce) {
    Obj a = Make("t/tree");
    TestWorld::Frame();
    TestProbe::Events().clear();
    // c's creation hook hides and shows its child while that child waits for its own.
    TestProbe::Actions()["create:c"] = [](TestProbe& p) { p.object().Child("c1").Hide(); p.object().Child("c1").Show(); };
    // Both this Show and the one inside the hook reach c1 before it has been created, yet its
    // hooks may run just once.
    a.Child("c").Show();
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Count("create:c1"), 1);
    EXPECT_EQ(TestProbe::Count("start:c1"), 1);
}

}  // namespace
