// Routines and invokes in frames of the fixed step: when they resume, and that they end
// with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The count stands at 0 after the fixture's reset and the first frame run makes it 1, so the frame
// numbers expected below are absolute.
long Frame() { return World::Get().Clock().frame; }

// Sets a flag when the routine's frame is freed, resumed or not.
struct Sentinel {
    // The flag lies outside the routine and must outlive it, since it is written as the routine's
    // locals are destroyed.
    bool* freed;
    ~Sentinel() { *freed = true; }
};

// The type of the first argument picks the overload, and so the kind of wait. The log is a pointer
// because the routine writes to it after the caller has moved on.
Routine WaitOnce(NextFrame, std::vector<std::string>* log) {
    co_await NextFrame{};
    log->push_back("resumed " + std::to_string(Frame()));
}
Routine WaitOnce(EndOfFrame, std::vector<std::string>* log) {
    co_await EndOfFrame{};
    log->push_back("resumed " + std::to_string(Frame()));
}
Routine WaitOnce(Seconds s, std::vector<std::string>* log) {
    co_await s;
    log->push_back("resumed " + std::to_string(Frame()));
}

// The sentinel is a local of the coroutine, so it is destroyed whether the body finishes or is
// dropped while suspended. With resumed still false, a set freed flag therefore means the wait was
// abandoned and its memory released.
Routine Guarded(bool* freed, bool* resumed) {
    Sentinel sentinel{freed};
    co_await Seconds{1};
    *resumed = true;
}

// Notes the frame before waiting, so the first entry comes from the start itself: three times from
// frame 1 gives 1, 2, 3. One further resume leaves the loop and adds nothing.
Routine Ticker(std::vector<long>* frames, int times) {
    for (int i = 0; i < times; ++i) {
        frames->push_back(Frame());
        co_await NextFrame{};
    }
}

// Events and actions are reached through statics of TestProbe and would carry over from test to
// test, so world and probe are both reset before and after each one.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestProbe::Register();
        TestWorld::Reset();
        TestProbe::Clear();
    }
    void TearDown() override {
        TestWorld::Reset();
        TestProbe::Clear();
    }
    // The id becomes the suffix of the probe's events ("Ping:kept"), which is how tests with
    // several probes tell them apart. It is set before the object is awakened.
    static TestProbe* Live(const std::string& name) {
        Obj o = World::Get().Create(name);
        TestProbe* p = o.AddComponent<TestProbe>();
        p->id = name;
        World::Get().Awaken(o);
        return p;
    }
};

TEST_F(RoutineTest, WaitsResumeAtTheirFrame) {
    // Started from a frame hook of frame 1; the log shows where the resume falls among
    // the frame hooks ("frame:p") of the frames that follow.
    struct Case {
        const char* name;
        std::function<Routine(std::vector<std::string>*)> make;
        const char* expected;
    };
    const Case cases[] = {
        {"next frame", [](auto* l) { return WaitOnce(NextFrame{}, l); }, "frame:p frame:p resumed 2 frame:p"},
        {"end of frame", [](auto* l) { return WaitOnce(EndOfFrame{}, l); }, "frame:p resumed 1 frame:p frame:p"},
        {"a tenth", [](auto* l) { return WaitOnce(Seconds{0.1f}, l); }, "frame:p frame:p frame:p frame:p resumed 4"},
        {"no time", [](auto* l) { return WaitOnce(Seconds{0}, l); }, "frame:p resumed 1 frame:p frame:p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to frame 0 for each case, as the expected strings name frames 1, 2 and 4 outright.
        TestWorld::Reset();
        TestProbe::Clear();
        TestProbe* p = Live("p");
        // The hook takes itself out on its first run, so one routine is started, in frame 1. Left
        // in place it would start another in each later frame and add more resumes to the log.
        TestProbe::Actions()["frame:p"] = [&](TestProbe& self) {
            TestProbe::Actions().erase("frame:p");
            self.StartRoutine(c.make(&TestProbe::Events()));
        };
        // A tenth of a second is three frames, so a routine started in frame 1 resumes in frame 4;
        // three frames would end the run just before it.
        TestWorld::Frames(c.name == std::string("a tenth") ? 4 : 3);
        EXPECT_EQ(TestProbe::Joined({"frame", "resumed"}), c.expected);
        (void)p;
    }
}

TEST_F(RoutineTest, SecondsCountGameTimeInFixedSteps) {
    struct Case {
        float seconds;
        long frames;  // after the frame it was started in
    };
    // Thirty frames make a second. The last case is a single step, where a rounding error in the
    // division could cost a whole extra frame.
    for (const Case& c : {Case{1.0f, 30}, Case{0.5f, 15}, Case{2.0f, 60}, Case{1.0f / 30, 1}}) {
        TestWorld::Reset();
        TestProbe::Clear();
        TestProbe* p = Live("p");
        TestWorld::Frame();
        long start = Frame();
        // Started between frames, after frame 1 has run, not from a hook: half a second is then
        // due at 1 + 15 = 16.
        p->StartRoutine(WaitOnce(Seconds{c.seconds}, &TestProbe::Events()));
        // Two frames more than needed, so that a late resume shows up as a wrong number in the log
        // and not as an empty one.
        TestWorld::Frames(static_cast<int>(c.frames) + 2);
        EXPECT_EQ(TestProbe::Joined({"resumed"}), "resumed " + std::to_string(start + c.frames)) << c.seconds;
    }
}

TEST_F(RoutineTest, RoutineRunsToItsFirstWaitAtOnceAndOncePerFrameAfter) {
    TestProbe* p = Live("p");
    std::vector<long> frames;
    TestWorld::Frame();
    p->StartRoutine(Ticker(&frames, 3));
    // Checked before another frame runs: the entry was made inside StartRoutine.
    EXPECT_EQ(frames, std::vector<long>{1});
    // Frames 2 and 3 add their entries, frame 4 lets the loop end, and frame 5 shows that a
    // finished routine stays finished.
    TestWorld::Frames(4);
    EXPECT_EQ(frames, (std::vector<long>{1, 2, 3}));
}

// Each way an owner can go must both keep the routine from resuming and free its frame; checking
// the resume alone would miss a leaked coroutine.
TEST_F(RoutineTest, EndsWithItsOwner) {
    enum How { DestroyObject, DestroyParent, DestroyComponent, StopRoutines, ResetWorld };
    for (How how : {DestroyObject, DestroyParent, DestroyComponent, StopRoutines, ResetWorld}) {
        SCOPED_TRACE(how);
        TestWorld::Reset();
        Obj parent = World::Get().Create("parent");
        Obj o = World::Get().Create("o", parent);
        TestProbe* p = o.AddComponent<TestProbe>();
        World::Get().Awaken(parent);
        bool freed = false, resumed = false;
        p->StartRoutine(Guarded(&freed, &resumed));
        // The wait of one second is due at frame 30. Ten frames leave it suspended midway when its
        // owner goes, and the thirty that follow are a full second by themselves.
        TestWorld::Frames(10);
        switch (how) {
            case DestroyObject: o.Destroy(); break;
            case DestroyParent: parent.Destroy(); break;
            case DestroyComponent: World::Get().DestroyComponent(p); break;
            case StopRoutines: p->StopRoutines(); break;
            case ResetWorld: World::Get().Reset(); break;
        }
        // Due in this frame, if anything still ran it.
        TestWorld::Frames(30);
        EXPECT_FALSE(resumed);
        EXPECT_TRUE(freed);
    }
}

TEST_F(RoutineTest, RoutineThatDestroysItsObjectIsNotResumedAgain) {
    TestProbe* p = Live("p");
    std::vector<long> frames;
    bool freed = false;
    // What the routine needs comes in as parameters, which are copied into its own frame; captures
    // would stay in the lambda object.
    auto selfDestroying = [](TestProbe* self, std::vector<long>* seen, bool* freedFlag) -> Routine {
        Sentinel s{freedFlag};
        seen->push_back(Frame());
        self->object().Destroy();
        co_await NextFrame{};
        seen->push_back(Frame());
    };
    // The object is destroyed while StartRoutine is still running the first part of the body, so
    // the start has to cope with an owner that goes before the first wait is reached.
    p->StartRoutine(selfDestroying(p, &frames, &freed));
    TestWorld::Frames(3);
    EXPECT_EQ(frames, std::vector<long>{0});
    EXPECT_TRUE(freed);
}

TEST_F(RoutineTest, RoutineMayStopItsOwnersRoutinesIncludingItself) {
    TestProbe* p = Live("p");
    std::vector<long> frames, other;
    bool freed = false;
    auto stopper = [](TestProbe* self, std::vector<long>* seen, bool* freedFlag) -> Routine {
        Sentinel s{freedFlag};
        // Waits first, so that the stop comes from within the pass that resumes routines and not
        // from StartRoutine.
        co_await NextFrame{};
        seen->push_back(Frame());
        self->StopRoutines();
        seen->push_back(-1);  // it runs to its next wait, then ends
        co_await NextFrame{};
        seen->push_back(Frame());
    };
    // Started before the stopper, so it is resumed first in frame 1 and still notes that frame
    // before it is stopped.
    p->StartRoutine(Ticker(&other, 10));
    p->StartRoutine(stopper(p, &frames, &freed));
    TestWorld::Frames(4);
    EXPECT_EQ(frames, (std::vector<long>{1, -1}));
    EXPECT_TRUE(freed);
    // Ten entries were asked for; the missing ones show that the stop took the owner's other
    // routine too.
    EXPECT_EQ(other, (std::vector<long>{0, 1}));
}

TEST_F(RoutineTest, StoppingAnotherOwnersRoutinesDoesNotDelayTheRest) {
    TestProbe* a = Live("a");
    TestProbe* b = Live("b");
    TestProbe* c = Live("c");
    std::vector<long> fromA, fromC;
    auto stopsA = [](TestProbe* victim) -> Routine {
        co_await NextFrame{};
        victim->StopRoutines();
    };
    // Start order is resume order, and the test depends on it: the stopped routine sits before the
    // one doing the stopping, and the one that must not be disturbed sits after.
    a->StartRoutine(Ticker(&fromA, 10));
    b->StartRoutine(stopsA(a));
    c->StartRoutine(Ticker(&fromC, 3));
    TestWorld::Frames(3);
    // a resumes before b stops it in frame 1; c, after both, is not put off a frame.
    EXPECT_EQ(fromA, (std::vector<long>{0, 1}));
    // If removing a's routine made the pass skip c in frame 1, this would read 0, 2, 3.
    EXPECT_EQ(fromC, (std::vector<long>{0, 1, 2}));
}

// ---------------------------------------------------------------- invokes

TEST_F(RoutineTest, InvokeCallsTheHandlerByNameAfterTheDelay) {
    TestProbe* p = Live("p");
    TestWorld::Frame();
    p->Invoke("Ping", 0.5f);
    // Half a second is fifteen frames: fourteen must leave the handler uncalled and the next one
    // calls it.
    TestWorld::Frames(14);
    EXPECT_EQ(TestProbe::Count("Ping:p"), 0);
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Count("Ping:p"), 1);
    // Longer than the delay itself, so an invoke that repeated would be counted a second time.
    TestWorld::Frames(20);
    EXPECT_EQ(TestProbe::Count("Ping:p"), 1) << "once";
}

TEST_F(RoutineTest, InvokeOfAnUnknownOrArgumentHandlerGoesToTheErrorLog) {
    TestProbe* p = Live("p");
    p->Invoke("Nope", 0);
    // Take exists, but an invoke has no argument to give it, so it is reported in the same words
    // as a missing handler and is not called with a made-up value.
    p->Invoke("Take", 0);  // needs an argument
    TestWorld::Frame();
    EXPECT_TRUE(Log::Contains("Invoke: no handler \"Nope\" on Probe"));
    EXPECT_TRUE(Log::Contains("Invoke: no handler \"Take\" on Probe"));
    EXPECT_EQ(TestProbe::Joined({"Take"}), "");
}

TEST_F(RoutineTest, InvokeEndsWithItsOwnerAndWithCancel) {
    TestProbe* gone = Live("gone");
    TestProbe* cancelled = Live("cancelled");
    TestProbe* kept = Live("kept");
    for (TestProbe* p : {gone, cancelled, kept}) p->Invoke("Ping", 0.2f);
    gone->object().Destroy();
    cancelled->CancelInvokes();
    // The delay of 0.2 s is six frames, so all three would have fired by now.
    TestWorld::Frames(10);
    EXPECT_EQ(TestProbe::Joined({"Ping"}), "Ping:kept");
}

// Both invokes fall due in frame 3, and the first one's handler cancels the second. Whether an
// invoke still stands must therefore be checked as its turn comes, not once when the frame's due
// ones are gathered.
TEST_F(RoutineTest, InvokeCancelledByAnEarlierHandlerOfTheSameFrameDoesNotRun) {
    TestProbe* first = Live("first");
    TestProbe* second = Live("second");
    TestProbe::Actions()["Ping:first"] = [second](TestProbe&) { second->CancelInvokes(); };
    first->Invoke("Ping", 0.1f);
    second->Invoke("Ping", 0.1f);
    TestWorld::Frames(5);
    EXPECT_EQ(TestProbe::Joined({"Ping"}), "Ping:first");
}

TEST_F(RoutineTest, InvokeFromAHandlerWithNoDelayWaitsForTheNextPass) {
    TestProbe* p = Live("p");
    // The handler asks for itself again with no delay. Were new invokes taken up by the pass
    // already running, that pass would not end; held for the next one, three frames give three
    // calls.
    TestProbe::Actions()["Ping:p"] = [](TestProbe& self) { self.Invoke("Ping", 0); };
    p->Invoke("Ping", 0);
    TestWorld::Frames(3);
    EXPECT_EQ(TestProbe::Count("Ping:p"), 3);
}

}  // namespace
