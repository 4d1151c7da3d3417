// Play-script lines against the engine booted headless: the demo screen and screens of
// the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestProbe.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One engine serves the whole suite, booted and shut down once. Killing the game after each test
// leaves the next with nothing launched, so a test has to launch its own screen first.
class RunnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestProbe::Register();
        // The process id keeps test processes running side by side out of each other's data
        // folder.
        dataDir_ = (fs::temp_directory_path() / ("runnertest-" + std::to_string(getpid()))).string();
        EngineOptions options;
        options.headless = true;
        options.dataRoot = GAME_DATA_ROOT;
        options.dataDir = dataDir_;
        std::string error;
        ASSERT_TRUE(Engine::Get().Boot(options, error)) << error;
    }
    static void TearDownTestSuite() {
        Engine::Get().Kill();
        Engine::Get().Shutdown();
        std::error_code ec;
        // The error code overload reports a failed removal without throwing, so leftovers do not
        // break the teardown.
        fs::remove_all(dataDir_, ec);
    }
    void TearDown() override {
        Engine::Get().Kill();
        TestProbe::Clear();
    }

    // The reason is compared when the line is meant to fail; for a passing line it is left empty
    // and ignored.
    struct Line {
        const char* line;
        bool passes;
        const char* reason;  // a part of the reason it fails
    };
    // Lines share one runner and one running game, so each starts from what those before it left
    // behind. A wrong outcome is reported and the rest still run, which can make later lines fail
    // in its wake.
    static void Play(app::Runner& runner, const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            std::string reason;
            bool ok = runner.Execute(l.line, reason);
            EXPECT_EQ(ok, l.passes) << l.line << ": " << reason;
            if (!l.passes) {
                EXPECT_NE(reason.find(l.reason), std::string::npos) << l.line << ": " << reason;
            }
        }
    }
    static long Frame() { return World::Get().Clock().frame; }

    static std::string dataDir_;
};
std::string RunnerTest::dataDir_;

// The order of the lines matters. While the cover is up, a tap by handler name is refused, but a
// tap at the object's place passes and leaves the count at 0. Adding 5 and 1 gives 6, opening the
// cover frees the secret button, and that brings the count to 100. Malformed lines come last, each
// with its own reason.
TEST_F(RunnerTest, DemoScreen) {
    app::Runner runner("test.play", "");
    Play(runner, {
        {"expect text count \"0\"", false, "has not been launched"},
        {"launch Demo", true, ""},
        {"expect screen Demo", true, ""},
        {"expect text count \"0\"", true, ""},
        {"tap DemoCounter.Secret", false, "button 'secret' is covered by 'cover'"},
        {"tap-object secret", true, ""},  // reaches the cover, not the button
        {"expect text count 0", true, ""},
        {"tap DemoCounter.Add 5", true, ""},
        {"tap \"DemoCounter.Add\" 1", true, ""},
        {"expect text count 6", true, ""},
        {"expect text count \"7\"", false, "text is \"6\""},
        {"expect text title x", false, "text is \"Engine demo\""},
        {"expect text star x", false, "'star' has no text"},
        {"tap DemoCounter.OpenCover", true, ""},
        {"expect hidden cover", true, ""},
        {"tap DemoCounter.OpenCover", false, "every button bound to it is hidden"},
        {"tap DemoCounter.Secret", true, ""},
        {"expect text count 100", true, ""},
        {"expect gone cover", true, ""},
        {"expect shown secret", true, ""},
        {"expect hidden secret", false, "'secret' is shown"},
        {"tap DemoCounter.Nope", false, "no button bound to it"},
        {"expect shown nothing", false, "no object 'nothing'"},
        {"wait-screen Demo", true, ""},
        {"wait-screen Elsewhere 0.2", false, "screen is \"Demo\" after 0.2 s"},
        {"frames many", false, "frames takes a count"},
        {"wait -1", false, "wait takes seconds"},
        {"expect text count", false, "needs 2 arguments"},
        {"expect colour count", false, "unknown expectation 'colour'"},
        {"jump", false, "unknown command"},
        {"tap \"DemoCounter.Add 1", false, "unclosed quote"},
        {"keys Shift", false, "unknown key 'Shift'"},
        {"launch Nowhere", false, "screen \"Nowhere\" not found"},
    });
}

TEST_F(RunnerTest, WaitScreenRunsNoMoreFramesThanItsLimit) {
    app::Runner runner("test.play", "");
    std::string reason;
    ASSERT_TRUE(runner.Execute("launch Demo", reason)) << reason;
    // At thirty frames a second, 0.2 s allows 6 frames and 1 s allows 30. A limit of 0 looks at
    // the screen without running a frame.
    for (const auto& [limit, frames] : {std::pair{"0.2", 6L}, std::pair{"1", 30L}, std::pair{"0", 0L}}) {
        long before = Frame();
        EXPECT_FALSE(runner.Execute(std::string("wait-screen Elsewhere ") + limit, reason));
        EXPECT_EQ(Frame() - before, frames) << limit;
    }
}

TEST_F(RunnerTest, WaitScreenSeesAScreenThatArrivesInItsLastFrame) {
    // Has to live until the end of the test: Start is read at launch, but Next not until the
    // delayed handler loads it.
    TempDataRoot root;
    // The second button is inactive, so its binding exists but cannot be tapped, which gives
    // another reason than a name no button is bound to. An argument is part of the binding, and
    // the tap line repeats it: "Probe.Take 7".
    root.Write("screens/Start.yaml", R"(
objects:
  - name: start
    Probe: {id: start}
    children:
      - name: go
        rect: [0, 0, 200, 200]
        button: Probe.Take 7
      - name: hidden
        active: false
        rect: [300, 0, 200, 200]
        button: Probe.Say hi
)");
    root.Write("screens/Next.yaml", "objects:\n  - name: next\n");
    // The tap changes screen, the screen arrives 0.2 s later.
    TestProbe::Actions()["Take:start"] = [](TestProbe& p) { p.Invoke("Ping", 0.2f); };
    // Set before the launch and keyed by handler and probe id, so the actions are in place when
    // the tap comes. The fixture's TearDown clears them.
    TestProbe::Actions()["Ping:start"] = [](TestProbe&) { World::Get().LoadScreen("Next"); };
    app::Runner runner("test.play", "");
    // The two waits of 0.1 s run three frames each, together the six frames of the 0.2 s delay.
    // The first gives up on Start; the second has to look at the screen once more after its last
    // frame to find Next.
    Play(runner, {
        {"launch Start", true, ""},
        {"tap Probe.Say hi", false, "every button bound to it is hidden"},
        {"tap Probe.Take 7", true, ""},
        {"wait-screen Next 0.1", false, "screen is \"Start\" after 0.1 s"},
        {"wait-screen Next 0.1", true, ""},
        {"expect screen Next", true, ""},
        {"expect gone go", true, ""},
    });
}

}  // namespace
