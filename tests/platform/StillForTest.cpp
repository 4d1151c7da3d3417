// How long the engine can promise that nothing changes without input, which an idle loop
// sleeps on: anything that runs by the clock or has just changed keeps it at 0, and timed
// work bounds it. A loop that sleeps for it must run everything when it would have run.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Animation.h"
#include "platform/DrawContext.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A hook that acts on the clock alone, as fades and shakes do.
struct Timed : Component {
    // A hook left at the default sets no bound; a case lowers it to show that the engine asks the
    // component.
    double still = kStillForever;
    double StillFor() const override { return still; }
};

// Records the game time at which the wait ended. The vector is written through a pointer after
// later frames, so it has to outlive the routine.
Routine WaitSeconds(float s, std::vector<double>* at) {
    co_await Seconds{s};
    at->push_back(World::Get().Clock().now);
}

// Never finishes and is due again on the next frame, so while it runs the engine cannot be still
// for any time.
Routine EveryFrame() {
    for (;;) co_await NextFrame{};
}

class StillForTest : public ::testing::Test {
public:
    void SetUp() override {
        TestProbe::Register();
        TestWorld::Reset();
        TestProbe::Clear();
        World& w = World::Get();
        root = w.Create("root");
        root.SetLocalRect({0, 0, 1080, 1920});
        root.AddComponent<Image>()->color = {10, 20, 30, 255};
        probe = root.AddComponent<TestProbe>();
        probe->id = "p";
        w.Awaken(root);
        // Creating and starting the objects counts as change, so a few frames pass until the
        // screen is still. The first test relies on this when it expects kStillForever straight
        // away.
        TestWorld::Frames(3);
    }
    void TearDown() override {
        // The timer case adds its service to the engine, not to the world that is reset below. An
        // entry of the same name without a stillFor takes its place, so its 1.5 seconds do not
        // bound later cases.
        Engine::Service none;
        none.name = "test timer";
        Engine::Get().AddService(std::move(none));
        TestWorld::Reset();
        TestProbe::Clear();
    }
    static double Still() { return Engine::Get().StillFor(); }
    Obj root;
    TestProbe* probe = nullptr;
};

TEST_F(StillForTest, AStillScreenWithNothingDueIsStillForeverAndAChangeEndsIt) {
    EXPECT_GE(Still(), kStillForever);
    // The colour is written straight to the field, with no call to report it, so the change has to
    // be noticed by the frame that follows.
    root.GetComponent<Image>()->color = {200, 0, 0, 255};
    TestWorld::Frame();
    EXPECT_EQ(Still(), 0) << "the frame that changed the picture";
    TestWorld::Frame();
    EXPECT_EQ(Still(), 0) << "a hook may still react to the change";
    TestWorld::Frame();
    EXPECT_GE(Still(), kStillForever);
    Engine::Get().RequestRedraw();
    EXPECT_EQ(Still(), 0);
}

TEST_F(StillForTest, WhatRunsOrIsDueBoundsIt) {
    struct Case {
        const char* what;
        std::function<void(StillForTest&)> make;
        double expected;
        // False where the callback returns the same number however much time has passed, such as
        // the hook's 0.5.
        bool countsDown = true;  // from the moment it is made, or a fixed answer
    };
    std::vector<double> at;
    const std::vector<Case> cases = {
        {"an invoke", [](StillForTest& t) { t.probe->Invoke("Ping", 3); }, 3},
        {"a routine waiting seconds", [&at](StillForTest& t) { t.probe->StartRoutine(WaitSeconds(2, &at)); }, 2},
        {"a routine waiting frames", [](StillForTest& t) { t.probe->StartRoutine(EveryFrame()); }, 0},
        {"a hook timed by the clock", [](StillForTest& t) { t.root.AddComponent<Timed>()->still = 0.5; }, 0.5, false},
        {"a hook of a hidden object",
         [](StillForTest& t) {
             // The hook answers 0, which would hold the engine at 0 if it were asked. Expecting
             // kStillForever proves that an inactive object is left out.
             Obj hidden = World::Get().Create("hidden", t.root);
             hidden.AddComponent<Timed>()->still = 0;
             hidden.SetActive(false);
         },
         kStillForever},
        {"a playing animation",
         [](StillForTest& t) {
             auto* a = t.root.AddComponent<Animation>();
             a->length = 1;
             a->loop = true;
             a->Play();
         },
         0},
        {"a service's timer",
         [](StillForTest&) {
             Engine::Service timer;
             timer.name = "test timer";
             timer.stillFor = [] { return 1.5; };
             Engine::Get().AddService(std::move(timer));
         },
         1.5, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, since a routine or component left from the one before would
        // also bound the answer. SetUp assigns root and probe again, so the lambdas reach the new
        // objects.
        TearDown();
        SetUp();
        c.make(*this);
        double made = World::Get().Clock().now;
        TestWorld::Frames(3);
        // Three frames have passed since the case was made. If they took 0.05 seconds, an invoke
        // due in 3 should report 2.95; a case of 0 would go negative and is held at 0.
        double expected = c.expected >= kStillForever || !c.countsDown
                              ? c.expected
                              : std::max(0.0, c.expected - (World::Get().Clock().now - made));
        EXPECT_NEAR(Still(), expected, 1e-3) << c.what;
    }
}

TEST_F(StillForTest, APendingScreenChangeOrStartIsNotStill) {
    World::Get().LoadScreenInBackground("elsewhere");
    EXPECT_EQ(World::Get().StillFor(), 0);
    // Drops the pending screen change, so the 0 expected below can come only from the queued
    // start.
    World::Get().Reset();
    Obj fresh = World::Get().Create("fresh");
    fresh.AddComponent<TestProbe>();
    EXPECT_EQ(World::Get().StillFor(), 0) << "its start is queued";
}

// Frames at the fixed step against a loop that, whenever the engine is still, sleeps that
// long in one step: routines and invokes fall due at the same game time.
TEST_F(StillForTest, ALoopSleepingForItRunsEverythingWhenItWouldHaveRun) {
    // Plays the same three waits in a new world and returns when each ran, with the number of
    // frames used. Both runs differ only in the step length.
    auto run = [this](bool sleeping) {
        TearDown();
        SetUp();
        std::vector<double> at;
        probe->StartRoutine(WaitSeconds(1.25f, &at));
        probe->StartRoutine(WaitSeconds(4.5f, &at));
        TestProbe::Actions()["Ping:p"] = [&at](TestProbe&) { at.push_back(World::Get().Clock().now); };
        probe->Invoke("Ping", 2.75f);
        int frames = 0;
        // Six seconds lies past the last wait at 4.5. The frame limit ends the loop if the clock
        // stops advancing.
        while (World::Get().Clock().now < 6 && frames < 1000) {
            double still = Engine::Get().StillFor();
            // Sleeps of 0.1 seconds or less are taken as normal steps. With only the waits at
            // 1.25, 2.75 and 4.5 pending, the long steps are roughly 1.25, 1.5 and 1.75 seconds.
            TestWorld::Frame(sleeping && still > 0.1 ? static_cast<float>(still) : TestWorld::kStep);
            ++frames;
        }
        return std::make_pair(at, frames);
    };
    auto [fixed, fixedFrames] = run(false);
    auto [slept, sleptFrames] = run(true);
    ASSERT_EQ(fixed.size(), 3u);
    ASSERT_EQ(slept.size(), 3u);
    for (size_t i = 0; i < fixed.size(); ++i) {
        // The fixed loop notices a due time only at the first frame past it, up to one step late,
        // so the two runs may differ by that much.
        EXPECT_NEAR(slept[i], fixed[i], TestWorld::kStep + 1e-4) << i;
        const double due[] = {1.25, 2.75, 4.5};
        EXPECT_GE(slept[i] + 1e-6, due[i]) << "never early";
    }
    EXPECT_LT(sleptFrames, fixedFrames / 10) << "the sleeping loop ran " << sleptFrames << " frames";
}

TEST_F(StillForTest, ASleepLetsTheNextStepSpanItAndAPauseEndsThat) {
    Engine& e = Engine::Get();
    EXPECT_FLOAT_EQ(e.MaxStep(), 0.1f) << "a stall is capped";
    // The announced sleep is added to the usual cap: 5 + 0.1 gives 5.1.
    e.WillSleep(5);
    EXPECT_FLOAT_EQ(e.MaxStep(), 5.1f);
    e.Pause(true);
    e.Pause(false);
    EXPECT_FLOAT_EQ(e.MaxStep(), 0.1f) << "hidden time does not pass";
}

}  // namespace
