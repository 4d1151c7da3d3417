// The session log: what a player did, recorded as play-script lines, replays in the runner.
#include "platform/SessionLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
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

}  // namespace
