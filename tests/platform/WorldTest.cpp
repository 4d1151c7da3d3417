// The scene tree: deferred destruction, stale handles, finding by name and path, and
// re-registering a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class WorldTest : public ::testing::Test {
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

    static TestProbe* Probe(Obj o, const std::string& id) {
        TestProbe* p = o.AddComponent<TestProbe>();
        p->id = id;
        return p;
    }
    // A shown object with a started probe.
    static Obj Live(const std::string& name, Obj parent = {}) {
        World& w = World::Get();
        Obj o = w.Create(name, parent);
        Probe(o, name);
        w.Awaken(o);
        return o;
    }
};

TEST_F(WorldTest, HandlerThatDestroysItsOwnObjectGoesOn) {
    Obj a = Live("a");
    Obj child = Live("child", a);
    TestWorld::Frame();
    TestProbe::Events().clear();
    std::string readBack;
    bool validInside = false, foundInside = true;
    TestProbe::Actions()["frame:a"] = [&](TestProbe& p) {
        p.object().Destroy();
        // The rest of the handler still sees its own object and fields.
        readBack = p.id;
        validInside = p.object().Valid();
        foundInside = World::Get().Find("a").Valid();
    };
    TestWorld::Frame();
    EXPECT_EQ(readBack, "a");
    EXPECT_TRUE(validInside);
    EXPECT_FALSE(foundInside);
    // The child was marked with it: no frame hook after the parent's.
    EXPECT_EQ(TestProbe::Joined(), "frame:a destroyed:child destroyed:a");
    EXPECT_FALSE(a.Valid());
    EXPECT_FALSE(child.Valid());
    EXPECT_FALSE(World::Get().Find("a").Valid());
    EXPECT_FALSE(World::Get().Find("child").Valid());
    EXPECT_EQ(World::Get().LiveObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyedEarlierInAFrameGetsNoFrameHook) {
    Obj a = Live("a");
    Obj b = Live("b");
    TestWorld::Frame();
    TestProbe::Events().clear();
    TestProbe::Actions()["frame:a"] = [b](TestProbe&) { b.Destroy(); };
    TestWorld::Frame();
    EXPECT_EQ(TestProbe::Joined(), "frame:a destroyed:b");
    EXPECT_TRUE(a.Valid());
}

TEST_F(WorldTest, StaleHandleDoesNothingAndDoesNotNameTheSlotsNextObject) {
    Obj old = Live("old");
    old.Destroy();
    TestWorld::Frame();
    Obj fresh = Live("fresh");
    ASSERT_EQ(fresh.index(), old.index()) << "the slot is reused";
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(old.Valid());
    EXPECT_EQ(old.Name(), "");
    EXPECT_FALSE(old.Parent().Valid());
    EXPECT_EQ(old.GetComponent<TestProbe>(), nullptr);

    // Operations on the old handle leave the new object alone.
    old.Hide();
    EXPECT_TRUE(fresh.ActiveSelf());
    old.Destroy();
    old.SetPosition(5, 5);
    old.SetParent(Obj{});
    old.KeepAcrossScreens();
    TestWorld::Frame();
    EXPECT_TRUE(fresh.Valid());
    EXPECT_EQ(fresh.LocalRect().x, 0);
    EXPECT_EQ(World::Get().Roots(), std::vector<Obj>{fresh});
    EXPECT_EQ(TestProbe::Count("frame:fresh"), 1);
    old.Show();
    EXPECT_EQ(old.AddComponent<TestProbe>(), nullptr);
}

TEST_F(WorldTest, ShowAndHideOnAnObjectWaitingToGoDoNothing) {
    Obj a = Live("a");
    a.Hide();
    a.Destroy();
    a.Show();
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(a.ActiveInHierarchy());
    EXPECT_EQ(a.AddComponent<TestProbe>(), nullptr);
    TestWorld::Frame();
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(TestProbe::Count("frame:a"), 0);
}

TEST_F(WorldTest, DestroyedChildLeavesItsParentsList) {
    Obj a = Live("a");
    Obj b = Live("b", a);
    Obj c = Live("c", a);
    b.Destroy();
    EXPECT_EQ(a.Child("b"), Obj{}) << "not found while it waits";
    TestWorld::Frame();
    EXPECT_EQ(a.ChildCount(), 1);
    EXPECT_EQ(a.Child(0), c);
}

TEST_F(WorldTest, ResetInvalidatesEveryHandleKeptOrNot) {
    Obj a = Live("a");
    Obj k = Live("k");
    k.KeepAcrossScreens();
    World::Get().Reset();
    EXPECT_FALSE(a.Valid());
    EXPECT_FALSE(k.Valid());
    EXPECT_EQ(World::Get().LiveObjectCount(), 0u);
    EXPECT_EQ(TestProbe::Count("destroyed:k"), 1);
}

TEST_F(WorldTest, ParentingUnderItselfOrItsOwnSubtreeIsRefusedWithAnError) {
    Obj a = Live("a");
    Obj b = Live("b", a);
    Obj c = Live("c", b);
    Log::ClearRecent();
    for (Obj target : {a, b, c}) {
        EXPECT_FALSE(a.SetParent(target)) << target.Name();
        EXPECT_FALSE(a.Parent().Valid());
    }
    EXPECT_TRUE(Log::Contains("SetParent refused: \"a/b/c\" is \"a\" or lies under it"));
    // The tree is as it was: still drawn, found and destroyed whole.
    EXPECT_EQ(World::Get().Roots(), std::vector<Obj>{a});
    EXPECT_EQ(World::Get().Find("a/b/c"), c);
    EXPECT_TRUE(c.SetParent(a));
    EXPECT_EQ(a.ChildCount(), 2);
    a.Destroy();
    TestWorld::Frame();
    EXPECT_EQ(World::Get().LiveObjectCount(), 0u);
}

// ---------------------------------------------------------------- finding

class FindTest : public WorldTest {
protected:
    // screen: top{ x{ b }, b{ c } }, twin{ b, b{ c } }   kept: top{ only }
    void SetUp() override {
        WorldTest::SetUp();
        World& w = World::Get();
        top = w.Create("top");
        deepB = w.Create("b", w.Create("x", top));
        topB = w.Create("b", top);
        topBC = w.Create("c", topB);
        Obj twin = w.Create("twin");
        w.Create("b", twin);
        twinBC = w.Create("c", w.Create("b", twin));
        kept = w.Create("top");
        keptOnly = w.Create("only", kept);
        kept.KeepAcrossScreens();
    }
    Obj top, deepB, topB, topBC, twinBC, kept, keptOnly;
};

TEST_F(FindTest, NamesAndPathsResolveToTheFirstMatchInTreeOrder) {
    const std::pair<const char*, Obj> cases[] = {
        {"top", top},            // the screen before the kept objects
        {"b", deepB},            // depth first
        {"top/b", topB},         // a direct child
        {"b/c", topBC},          // the first b that has a c
        {"twin/b/c", twinBC},    // past a sibling of the same name without it
        {"top/only", keptOnly},  // past the first top, into the kept one
        {"only", keptOnly},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(World::Get().Find(query), expected) << query;
    for (const char* missing : {"", "nothing", "top/nothing", "x/c", "top/", "/top"})
        EXPECT_FALSE(World::Get().Find(missing).Valid()) << missing;
    EXPECT_EQ(top.Child("b/c"), topBC);
    EXPECT_EQ(top.FindInChildren("b"), deepB);
}

// ---------------------------------------------------------------- registry

struct FirstScript : Component {
    void Ping() { ++pings; }
    int pings = 0;
};
struct SecondScript : Component {};

TEST_F(WorldTest, RegisteringANameAgainReplacesItSafely) {
    Script<FirstScript>("Twice").Handler("Ping", &FirstScript::Ping).Register();
    Obj o = World::Get().Create("o");
    FirstScript* first = o.AddComponent<FirstScript>();
    ASSERT_NE(first->Class(), nullptr);

    // Another class under the same name: new objects get the new one, the old object
    // keeps a class that still describes it.
    Script<SecondScript>("Twice").Register();
    const ClassInfo* now = Registry::Get().Find("Twice");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->FindHandler("Ping"), nullptr);
    EXPECT_EQ(first->Class()->name, "Twice");
    const ClassInfo* byType = Registry::Get().FindByType(typeid(FirstScript));
    ASSERT_NE(byType, nullptr);
    EXPECT_NE(byType->FindHandler("Ping"), nullptr);
    first->Invoke("Ping", 0);
    TestWorld::Frame();
    EXPECT_EQ(first->pings, 1);
    EXPECT_EQ(o.AddComponent<FirstScript>()->Class(), byType);
}

namespace scripts {
struct Namespaced : Component {};
}  // namespace scripts

// A script registers under its class's own name, whatever namespace it lives in, so a
// template names the class the code declares; the file that registered it is kept.
TEST_F(WorldTest, AScriptRegistersUnderItsClassName) {
    Script<scripts::Namespaced>().Register();
    Script<SecondScript>().Register();
    for (const char* name : {"Namespaced", "SecondScript"}) {
        const ClassInfo* cls = Registry::Get().Find(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_NE(cls->source.find("WorldTest.cpp"), std::string::npos) << cls->source;
    }
    EXPECT_EQ(Registry::Get().FindByType(typeid(scripts::Namespaced))->name, "Namespaced");
}

}  // namespace
