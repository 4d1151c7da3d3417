// Templates and screens from data files: load errors that name the file, the object and the
// name; object references; where a template lands; screen changes and kept objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestProbe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Builds templates and screens from small YAML files written to a temporary data root, then checks
// the objects made or the error text given. Template tests call Resources::Instantiate directly,
// while screen tests go through World, which reaches Resources by way of the loader installed in
// SetUp. Faulty files are tried both by loading them, which gives an error string, and by the
// checks, which collect a list of problems.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestProbe::Register();
        TestWorld::Reset();
        TestProbe::Clear();
        // World does not read screen files by itself here; this callback passes the screen name on
        // and hands back the error text.
        World::Get().SetScreenLoader([](const std::string& name, std::string& error) {
            return Resources::BuildScreen(name, error);
        });
    }
    void TearDown() override {
        TestWorld::Reset();
        TestProbe::Clear();
        // Taken out after the reset, so the callback does not stay in the shared World for later
        // tests.
        World::Get().SetScreenLoader(nullptr);
    }
    TempDataRoot root_;
};

// A template whose child carries the fault.
std::string WithBadChild(const std::string& childYaml) {
    // The text lands among the child's own keys at an indent of four spaces. A caller passing more
    // than one line has to indent the later lines by four itself.
    return "name: root\nProbe: {id: r}\nchildren:\n  - name: child\n    " + childYaml + "\n";
}

TEST_F(LoaderTest, LoadErrorsNameTheFileTheObjectAndTheName) {
    struct Case {
        const char* name;
        const char* child;  // the faulty line of object root/child
        const char* what;   // the name the message must give
        const char* why;    // and a word of the reason
    };
    const Case cases[] = {
        {"unknown-script", "Ghost: {}", "'Ghost'", "unknown"},
        {"unknown-field", "Probe: {idd: 3}", "'idd'", "unknown field"},
        {"bad-field-value", "Probe: {value: lots}", "'value'", "Probe"},
        {"bad-colour", "image: {color: red}", "'color'", "colour"},
        {"unknown-handler", "button: Probe.Jump", "'Jump'", "unknown handler"},
        {"unknown-binding-script", "button: Ghost.Ping", "'Ghost'", "unknown script"},
        {"not-a-binding", "button: Ping", "onClick", "Class.Handler"},
        {"bad-int-argument", "button: Probe.Take two", "Probe.Take two", "not an int"},
        {"int-with-junk", "button: Probe.Take 2x", "Probe.Take 2x", "not an int"},
        {"int-too-big", "button: Probe.Take 99999999999", "Probe.Take 99999999999", "not an int"},
        {"bad-float-argument", "button: Probe.Scale 1.5x", "Probe.Scale 1.5x", "not a number"},
        {"missing-int-argument", "button: Probe.Take", "Probe.Take", "needs an int"},
        {"argument-to-none", "button: Probe.Ping 3", "Probe.Ping 3", "takes no argument"},
        {"missing-reference", "Probe: {target: nowhere}", "'nowhere'", "no object"},
        {"missing-in-list", "Probe: {targets: [root, nowhere]}", "'nowhere'", "no object"},
        {"missing-argument-object", "button: Probe.Point nowhere", "'nowhere'", "no object"},
        {"bad-rect", "rect: [1, 2, 3]", "'rect'", "rect"},
        {"children-not-a-list", "children: {name: x}", "'children'", "list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string("t/") + c.name;
        // Each row has a file of its own, so the file name looked for in the message belongs to
        // that row alone.
        root_.Write(file + ".yaml", WithBadChild(c.child));
        // Counted before the load, so that objects built before the fault was met and then left
        // behind would show up as a difference.
        size_t before = World::Get().LiveObjectCount();
        std::string error;
        Obj o = Resources::Instantiate(file, Obj{}, &error);
        EXPECT_FALSE(o.Valid());
        EXPECT_EQ(World::Get().LiveObjectCount(), before) << "nothing is made of a broken template";
        // The parts are looked for separately, which leaves the rest of the wording free. For the
        // unknown-field row they are the file t/unknown-field.yaml, the object root/child, the
        // name 'idd' and the words "unknown field".
        EXPECT_NE(error.find(file + ".yaml: "), std::string::npos) << error;
        EXPECT_NE(error.find("object 'root/child'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST_F(LoaderTest, MalformedFilesAreErrorsNotCrashes) {
    struct Case {
        std::string file, text, expected;
    };
    const Case cases[] = {
        {"t/syntax.yaml", "name: root\nchildren: [\n", "t/syntax.yaml: line"},
        {"t/name-list.yaml", "name: root\nchildren:\n  - name: [a, b]\n", "'name'"},
        {"t/name-map.yaml", "name: {a: 1}\n", "'name'"},
        {"t/key-list.yaml", "name: root\n[a]: 1\n", "t/key-list.yaml"},
        {"t/child-not-map.yaml", "name: root\nchildren: [3]\n", "an object must be a map"},
        {"t/scalar.yaml", "just text\n", "an object must be a map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        root_.Write(c.file, c.text);
        // Instantiate takes the path without its extension, so the five characters of ".yaml" are
        // cut: t/syntax.yaml becomes t/syntax.
        std::string path = c.file.substr(0, c.file.size() - 5);
        std::string error;
        EXPECT_FALSE(Resources::Instantiate(path, Obj{}, &error).Valid());
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Resources::Instantiate("t/absent", Obj{}, &error).Valid());
    // With no file to point into, the message gives the template path as it was asked for.
    EXPECT_EQ(error, "template \"t/absent\" not found");
}

TEST_F(LoaderTest, MissingSpriteLoadsButIsReported) {
    // Two routes to a sprite are tried: the built-in image key and a sprite field of a script.
    root_.Write("t/pictures.yaml", WithBadChild("image: {sprite: sprites/none.svg}\n    Probe: {sprite: sprites/gone}"));
    std::string error;
    // A missing picture does not stop the load; it comes to light in the check below, which takes
    // the path with its extension.
    EXPECT_TRUE(Resources::Instantiate("t/pictures", Obj{}, &error).Valid()) << error;
    std::vector<std::string> problems;
    Resources::Check("t/pictures.yaml", false, problems);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "t/pictures.yaml: object 'root/child': sprite \"sprites/none.svg\" not found");
    EXPECT_EQ(problems[1], "t/pictures.yaml: object 'root/child': sprite \"sprites/gone\" not found");
}

TEST_F(LoaderTest, CheckAllReportsEveryProblemOfEveryFile) {
    // Puts faults on three objects, two of them with two faults each, to show that checking goes
    // on after the first one.
    root_.Write("t/many.yaml", R"(
name: root
Ghost: {}
children:
  - name: a
    Probe: {idd: 1, target: nowhere}
  - name: b
    button: Probe.Take x
    image: {sprite: sprites/none.svg}
)");
    root_.Write("screens/Broken.yaml", "objects:\n  - name: s\n    button: Probe.Nope\n");
    // A sound file whose probe refers to its own root; it must add nothing to the list.
    root_.Write("t/fine.yaml", "name: fine\nProbe: {id: f, target: fine}\n");
    std::vector<std::string> all = Resources::CheckAll();
    std::vector<std::string> ours;
    for (const auto& p : all)
        if (p.rfind("t/", 0) == 0 || p.rfind("screens/Broken", 0) == 0) ours.push_back(p);  // not the game's own checks
    // Sorted so that the comparison does not depend on the order in which files and objects are
    // visited.
    std::sort(ours.begin(), ours.end());
    const std::vector<std::string> expected = {
        "screens/Broken.yaml: object 's': binding \"Probe.Nope\": unknown handler 'Nope' of Probe",
        "t/many.yaml: object 'root': unknown key or script 'Ghost'",
        "t/many.yaml: object 'root/a': Probe.target: no object 'nowhere' in this file",
        "t/many.yaml: object 'root/a': unknown field 'idd' of Probe",
        "t/many.yaml: object 'root/b': binding \"Probe.Take x\": argument is not an int",
        "t/many.yaml: object 'root/b': sprite \"sprites/none.svg\" not found",
    };
    EXPECT_EQ(ours, expected);
}

// ---------------------------------------------------------------- references and placement

TEST_F(LoaderTest, ReferencesResolveByNameAndPathToTheFirstMatchInTreeOrder) {
    // The names are chosen to be ambiguous. Plain b matches x/b first, since the tree is searched
    // depth first, while root/b picks the root's direct child. In twin/k/deep the first k has no
    // child deep, so the search has to go on to the second k.
    root_.Write("t/refs.yaml", R"(
name: root
rect: [100, 200, 300, 400]
scale: 2
Probe: {id: r, target: b, targets: [x/b, b, root/b, twin/k/deep, root]}
button: Probe.Point x/b
children:
  - name: x
    rect: [10, 20, 30, 40]
    children:
      - name: b
  - name: b
  - name: twin
    children:
      - name: k
      - name: k
        children:
          - name: deep
)");
    Obj parent = World::Get().Create("parent");
    parent.SetPosition(50, 60);
    std::string error;
    Obj first = Resources::Instantiate("t/refs", parent, &error);
    ASSERT_TRUE(first.Valid()) << error;
    // A second copy of the same template, to catch references that are shared between copies.
    Obj second = Resources::Instantiate("t/refs", parent, &error);
    ASSERT_TRUE(second.Valid()) << error;
    for (Obj root : {first, second}) {
        auto* p = root.GetComponent<TestProbe>();
        ASSERT_NE(p, nullptr);
        // Each copy's references point into that copy.
        EXPECT_EQ(p->target, root.Child("x/b"));
        EXPECT_EQ(p->targets, (std::vector<Obj>{root.Child("x/b"), root.Child("x/b"), root.Child("b"),
                                                root.Child("twin").Child(1).Child("deep"), root}));
        // An object argument of a binding is resolved like a reference field, within the same
        // copy.
        EXPECT_EQ(root.GetComponent<Button>()->onClick.arg.o, root.Child("x/b"));
        // The root lands at the parent's origin at scale one; its size and its children's
        // places are kept.
        Rect local = root.LocalRect();
        // The file places the root at 100, 200, but that position is dropped.
        EXPECT_EQ(local.x, 0);
        EXPECT_EQ(local.y, 0);
        EXPECT_EQ(local.w, 300);
        EXPECT_EQ(local.h, 400);
        Rect world = root.Child("x").WorldRect();
        // The parent's 50, 60 plus x's own 10, 20 gives 60, 80. The width stays 30; the root's
        // scale of 2 from the file would have made it 60.
        EXPECT_EQ(world.x, 60);
        EXPECT_EQ(world.y, 80);
        EXPECT_EQ(world.w, 30);
    }
    EXPECT_EQ(parent.ChildCount(), 2);
}

TEST_F(LoaderTest, TemplateParsedBeforeAScriptIsRegisteredAgainIsParsedAnew) {
    root_.Write("t/button.yaml", "name: b\nProbe: {id: b}\nbutton: Probe.Ping\n");
    std::string error;
    Obj before = Resources::Instantiate("t/button", Obj{}, &error);
    ASSERT_TRUE(before.Valid()) << error;
    // Registering again makes a new class for the name Probe. A parsed template kept from before
    // would still bind its button to the old one.
    TestProbe::Register();
    Obj after = Resources::Instantiate("t/button", Obj{}, &error);
    ASSERT_TRUE(after.Valid()) << error;
    // The binding and the script it calls come from the same registration.
    EXPECT_EQ(after.GetComponent<Button>()->onClick.cls, after.GetComponent<TestProbe>()->Class());
    after.GetComponent<Button>()->Click();
    // The object made under the earlier registration must go on working too, so its class has to
    // stay usable after being replaced.
    before.GetComponent<Button>()->Click();
    EXPECT_EQ(TestProbe::Joined({"Ping"}), "Ping:b Ping:b");
}

// ---------------------------------------------------------------- screens

class ScreenTest : public LoaderTest {
protected:
    // The base version runs first because it installs the loader that ApplyScreen needs. Both
    // screens have an object named shared, and so does the kept object, which makes lookups by
    // that name a test of their order.
    void SetUp() override {
        LoaderTest::SetUp();
        root_.Write("screens/One.yaml", "objects:\n  - name: a\n    Probe: {id: a}\n  - name: shared\n    Probe: {id: one}\n");
        root_.Write("screens/Two.yaml", "objects:\n  - name: b\n    Probe: {id: b}\n  - name: shared\n    Probe: {id: two}\n");
        std::string error;
        // ApplyScreen switches at once, where LoadScreen waits for the end of the frame.
        ASSERT_TRUE(World::Get().ApplyScreen("One", error)) << error;
        kept = World::Get().Create("shared");
        // An object made in code gets its id by hand, and it is set before Awaken so that the
        // hooks log it as kept.
        kept.AddComponent<TestProbe>()->id = "kept";
        World::Get().Awaken(kept);
        kept.KeepAcrossScreens();
        // The child is not marked itself; it must survive because its parent is kept.
        keptChild = World::Get().Create("inner", kept);
        // Lets screen One and the kept object start, after which the log is emptied so that tests
        // see only what they cause.
        TestWorld::Frame();
        TestProbe::Events().clear();
    }
    Obj kept, keptChild;
};

TEST_F(ScreenTest, LoadingReplacesTheScreenAtTheEndOfTheFrameAndKeepsKeptObjects) {
    Obj a = World::Get().Find("a");
    ASSERT_TRUE(a.Valid());
    EXPECT_EQ(World::Get().Find("shared").GetComponent<TestProbe>()->id, "one") << "the screen before kept objects";
    bool aDuringFrame = false;
    // The hook need not remove itself, since a is destroyed with its screen at the end of this
    // frame.
    TestProbe::Actions()["frame:a"] = [&](TestProbe&) {
        World::Get().LoadScreen("Two");
        // Looked up right after the request, to prove that the screen is not torn down under a
        // running hook.
        aDuringFrame = World::Get().Find("a").Valid();
    };
    TestWorld::Frame();
    EXPECT_TRUE(aDuringFrame);
    EXPECT_EQ(World::Get().ActiveScreen(), "Two");
    // A handle to a destroyed object turns invalid, so code may hold one across a screen change if
    // it checks first.
    EXPECT_FALSE(a.Valid());
    EXPECT_TRUE(kept.Valid());
    EXPECT_TRUE(keptChild.Valid());
    EXPECT_EQ(World::Get().Find("shared").GetComponent<TestProbe>()->id, "two");
    // The new screen's shared comes first but has no child inner, so the path search must go on to
    // the kept object of that name.
    EXPECT_EQ(World::Get().Find("shared/inner"), keptChild);
    // The new screen is created and started before the next frame; the kept object is not
    // created again.
    EXPECT_EQ(TestProbe::Joined({"create", "start", "destroyed"}),
              "destroyed:a destroyed:one create:b create:two start:b start:two");
    TestWorld::Frame();
    // The kept object misses no frame: one hook in the frame of the change and one in the frame
    // after.
    EXPECT_EQ(TestProbe::Count("frame:kept"), 2);
    EXPECT_EQ(TestProbe::Count("create:kept"), 0);
}

TEST_F(ScreenTest, LoadingInTheBackgroundCompletesAFrameLater) {
    TestProbe::Actions()["frame:a"] = [](TestProbe&) {
        // Screen One is still there in the next frame, so without this a would ask for the screen
        // again.
        TestProbe::Actions().erase("frame:a");
        World::Get().LoadScreenInBackground("Two");
    };
    TestWorld::Frame();
    EXPECT_EQ(World::Get().ActiveScreen(), "One");
    // After the first frame the old screen is still active and the change is pending; the second
    // frame completes it.
    EXPECT_TRUE(World::Get().ScreenChangePending());
    TestWorld::Frame();
    EXPECT_EQ(World::Get().ActiveScreen(), "Two");
    EXPECT_FALSE(World::Get().ScreenChangePending());
    EXPECT_TRUE(kept.Valid());
}

TEST_F(ScreenTest, BrokenOrMissingScreenSaysWhy) {
    root_.Write("screens/Bad.yaml", "objects:\n  - name: s\n    Ghost: {}\n");
    root_.Write("screens/NoList.yaml", "name: s\n");
    // Covers a fault inside an object, a valid map that lacks the objects list, and a screen with
    // no file. The messages are compared whole.
    const std::pair<const char*, const char*> cases[] = {
        {"Bad", "screens/Bad.yaml: object 's': unknown key or script 'Ghost'"},
        {"NoList", "screens/NoList.yaml: a screen is a map with a list 'objects'"},
        {"Nowhere", "screen \"Nowhere\" not found"},
    };
    for (const auto& [name, expected] : cases) {
        std::string error;
        EXPECT_FALSE(World::Get().ApplyScreen(name, error)) << name;
        EXPECT_EQ(error, expected);
        // A failed change must leave the kept object alive.
        EXPECT_TRUE(kept.Valid());
    }
}

}  // namespace
