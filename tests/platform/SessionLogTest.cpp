// The session log: what a player did, recorded as play-script lines, replays in the runner.
#include "platform/SessionLog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Log.h"
#include "tests/support/GameHarness.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SessionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "session-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        engine::SessionLog::Stop();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

TEST_F(SessionLogTest, ARecordedSessionReplaysToTheSamePlace) {
    GameHarness game;
    ASSERT_TRUE(game.Run("launch"));
    engine::SessionLog::Start(dir_);
    for (const char* line : {"wait-screen TitleScene", "tap TitleManager.PushStartButton", "wait-screen GameScene",
                             "tap PremisePanel.OnDismiss", "tap MoveMethod.Gotoscene2", "pause", "resume", "wait 2", "tap MoveMethod.Gotoscene2_cafe2"})
        ASSERT_TRUE(game.Run(line)) << line << ": " << game.Error();
    engine::SessionLog::Stop();
    const std::string recorded = ReadAll(dir_ + "/session.play");
    for (const char* line : {"launch\n", "tap TitleManager.PushStartButton\n", "wait-screen GameScene 120\n",
                             "tap MoveMethod.Go scene2_cafe2\n", "pause\n", "resume\n", "wait 2.0\n", "# quit\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;

    // The runner plays it from a fresh data folder and ends where the player was.
    const std::string replay = dir_ + "/replay";
    std::string cmd = std::string("'") + GAME_BINARY + "' --headless --script '" + dir_ + "/session.play' --data-dir '" +
                      replay + "' > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << recorded;
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(replay));
    EXPECT_EQ(store.GetString("presentScene", ""), "scene2_cafe2");
}

// The last few sessions are kept; one that never quit is followed by a kill.
TEST_F(SessionLogTest, OnlyTheLastSessionsAreKept) {
    for (int i = 0; i < 8; ++i) {
        engine::SessionLog::Start(dir_);
        engine::SessionLog::Note("pause");
        if (i != 6) engine::SessionLog::Stop();  // the seventh ends as a crash would
    }
    const std::string kept = ReadAll(dir_ + "/session.play");
    EXPECT_EQ(Count(kept, "# session "), engine::SessionLog::kSessions);
    EXPECT_EQ(Count(kept, "\nkill\n"), 1);  // the session after the crash
    EXPECT_LE(kept.size(), engine::SessionLog::kMaxBytes);
}

// Something other than a file where the log lives: the launch goes on unrecorded, at once,
// and leaves it as it was.
TEST_F(SessionLogTest, NoRegularFileThereNeitherStopsNorHoldsTheLaunch) {
    const std::string path = dir_ + "/session.play";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> intact;
    } cases[] = {
        {"a directory", [&] { fs::create_directory(path); }, [&] { return fs::is_directory(path); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, [&] { return fs::is_fifo(path); }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", path); }, [&] { return fs::is_symlink(path); }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_NO_THROW(engine::SessionLog::Start(dir_)) << c.what;
        EXPECT_FALSE(engine::SessionLog::Active()) << c.what;
        engine::SessionLog::Note("pause");
        engine::SessionLog::Stop();
        EXPECT_TRUE(c.intact()) << c.what;
        fs::remove_all(path);
    }
}

// A huge file: only its end is read, and what is kept stays within the cap.
TEST_F(SessionLogTest, AHugeFileIsReadOnlyAtItsEnd) {
    const std::string path = dir_ + "/session.play";
    {
        std::ofstream out(path, std::ios::binary);
        out << "# session 1\nlaunch\n";
    }
    ASSERT_EQ(truncate(path.c_str(), 1LL << 30), 0);  // sparse: no disk is used
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "\n# session 2\nlaunch\ntap the last thing\n";
    }
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    engine::SessionLog::Start(dir_);
    getrusage(RUSAGE_SELF, &after);
    engine::SessionLog::Stop();
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KB more resident";
    const std::string kept = ReadAll(path);
    EXPECT_LE(kept.size(), engine::SessionLog::kMaxBytes);
    EXPECT_NE(kept.find("tap the last thing\n# session "), std::string::npos);
    EXPECT_NE(kept.find("\nkill\n"), std::string::npos);
}

std::string Session(const std::string& mark, size_t bytes, bool quit) {
    std::string s = "# session " + mark + "\nlaunch\n";
    for (int i = 0; s.size() < bytes; ++i) s += "tap " + mark + "." + std::to_string(i) + "\n";
    return s + "tap " + mark + ".last\n" + (quit ? "# quit\n" : "");
}

// What is kept of earlier sessions: the newest within the budget, cut at their oldest lines,
// and always the end of the last session that crashed.
TEST_F(SessionLogTest, RotationKeepsTheNewestLinesAndTheLastCrash) {
    const size_t budget = engine::SessionLog::kMaxBytes - engine::SessionLog::kSessionBytes;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept, gone;
        bool clean;
    } cases[] = {
        {"a crashed session over the budget keeps its end", Session("a", 20000, true) + Session("b", 300000, false),
         {"b.last\n", "# session b", "not kept"}, {"a.last"}, false},
        {"a crash before a big clean session keeps its end",
         Session("a", 20000, true) + Session("b", 60000, false) + Session("c", 200000, true),
         {"b.last\n# session c", "c.last\n# quit\n"}, {"a.last"}, true},
        {"small sessions are kept whole, the oldest beyond the count go",
         Session("a", 100, true) + Session("b", 100, true) + Session("c", 100, true) + Session("d", 100, true) +
             Session("e", 100, true),
         {"# session b", "e.last\n# quit\n"}, {"# session a", "not kept"}, true},
        {"the last crash is kept even when older than the count",
         Session("a", 100, false) + Session("b", 100, true) + Session("c", 100, true) + Session("d", 100, true) +
             Session("e", 100, true),
         {"a.last\n# session c", "e.last"}, {"# session b"}, true},
    };
    for (const Case& c : cases) {
        bool clean = !c.clean;
        const std::string kept = engine::SessionLog::Rotated(c.text, budget, clean);
        EXPECT_LE(kept.size(), budget) << c.what;
        EXPECT_EQ(clean, c.clean) << c.what;
        for (const auto& k : c.kept) EXPECT_NE(kept.find(k), std::string::npos) << c.what << ": " << k;
        for (const auto& g : c.gone) EXPECT_EQ(kept.find(g), std::string::npos) << c.what << ": " << g;
    }
}

// A session that goes on and on stays within its share, keeps its newest lines and still
// ends with its quit, so it is not taken for a crash.
TEST_F(SessionLogTest, ALongSessionKeepsItsEndWithinTheCap) {
    engine::SessionLog::Start(dir_);
    for (int i = 0; i < 30000; ++i) engine::SessionLog::Line("tap Long.Line " + std::to_string(i));
    engine::SessionLog::Stop();
    const std::string kept = ReadAll(dir_ + "/session.play");
    EXPECT_LE(kept.size(), engine::SessionLog::kMaxBytes);
    EXPECT_NE(kept.find("tap Long.Line 29999\n# quit\n"), std::string::npos);
    EXPECT_NE(kept.find("not kept"), std::string::npos);
    engine::SessionLog::Start(dir_);
    engine::SessionLog::Stop();
    EXPECT_NE(ReadAll(dir_ + "/session.play").find("\nrestart\n"), std::string::npos);
}

// The device stops taking lines (a file size limit stands in for a full disk): the lines
// lost are marked once it takes them again.
TEST_F(SessionLogTest, LinesTheDeviceDidNotTakeAreMarked) {
    engine::SessionLog::Start(dir_);
    engine::SessionLog::Line("tap Before.Full");
    const std::string path = dir_ + "/session.play";
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old;
    full.rlim_cur = fs::file_size(path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    engine::SessionLog::Line("tap Lost.One");
    engine::SessionLog::Line("tap Lost.Two");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);
    engine::SessionLog::Line("tap After.Full");
    engine::SessionLog::Stop();
    const std::string kept = ReadAll(path);
    EXPECT_EQ(kept.find("Lost."), std::string::npos) << kept;
    EXPECT_NE(kept.find("tap Before.Full\n# 2 lines were lost here: the device would not take them\ntap After.Full\n"),
              std::string::npos)
        << kept;
}

}  // namespace
