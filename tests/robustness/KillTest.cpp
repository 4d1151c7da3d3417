// The real game killed for real: the walkthrough runs as a child process, which stops itself
// after each flush of the store (GAME_STOP_AFTER_FLUSH); the test lets it go on, or kills it
// with SIGKILL right there or at a random moment in between. A relaunch on what the kill left
// must find exactly a state the walkthrough saved, and Continue must bring all of it back.
// GAME_KILLS=N sets the number of kills (30 by default).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;
using State = std::map<std::string, std::string>;

// What a relaunch would read: the files as the kill left them, opened in a copy.
State Read(const std::string& dir, const std::string& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* suffix : {"", "-wal"}) {
        fs::path from = fs::path(dir) / (std::string(engine::PreferenceStore::kFileName) + suffix);
        if (fs::exists(from)) fs::copy_file(from, fs::path(scratch) / from.filename());
    }
    engine::PreferenceStore store;
    store.Open(scratch);
    State state;
    for (const auto& key : store.Keys()) {
        const std::string none = "\x01";
        const std::string s = store.GetString(key, none);
        state[key] = s != none ? "s:" + s : "i:" + std::to_string(store.GetInt(key, 0));
    }
    return state;
}

enum class Stops { None, AfterFlush, AtInput };

// The child's output goes to `out` (its reasons, when a run fails), else nowhere.
pid_t Start(const std::vector<std::string>& args, Stops stops, const std::string& out = "/dev/null") {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int sink = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(sink, 1);
    dup2(sink, 2);
    if (stops == Stops::AfterFlush) setenv("GAME_STOP_AFTER_FLUSH", "1", 1);
    if (stops == Stops::AtInput) setenv("GAME_STOP_AT_INPUT", "1", 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kill-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::vector<std::string> Walkthrough(const std::string& dir) const {
        return {GAME_BINARY, "--headless", "--script", std::string(GAME_SOURCE_ROOT) + "/tests/play/walkthrough.play",
                "--data-dir", dir};
    }
    std::string root_;
};

TEST_F(KillTest, ContinueRestoresExactlyASavedStateAfterEveryKill) {
    const char* env = std::getenv("GAME_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 30;
    const std::string scratch = root_ + "/scratch";

    // The walkthrough once through, the store read at each stop: after every flush, or
    // right before and after every input (and once it has quit).
    auto run = [&](Stops stops, std::vector<State>& states) {
        const std::string dir = root_ + (stops == Stops::AfterFlush ? "/reference" : "/boundaries");
        const std::string out = root_ + (stops == Stops::AfterFlush ? "/reference.out" : "/boundaries.out");
        pid_t pid = Start(Walkthrough(dir), stops, out);
        for (;;) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            // A stop by the terminal (a run in the background) is no stop of the game's own.
            if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGSTOP) {
                kill(pid, SIGCONT);
                continue;
            }
            if (WIFSTOPPED(status)) {
                states.push_back(Read(dir, scratch));
                kill(pid, SIGCONT);
                continue;
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::ifstream in(out);
                std::string line, failed;
                while (std::getline(in, line))
                    if (line.rfind("[debug]", 0) != 0) failed += line + "\n";
                FAIL() << "the walkthrough failed:\n" << failed.substr(failed.size() > 2000 ? failed.size() - 2000 : 0);
            }
            break;
        }
        states.push_back(Read(dir, scratch));
    };
    std::vector<State> saved = {State{}};
    run(Stops::AfterFlush, saved);
    saved.pop_back();  // the quit's flush was the last stop
    std::vector<State> boundaries = {State{}};
    run(Stops::AtInput, boundaries);
    const int flushes = static_cast<int>(saved.size()) - 1;
    ASSERT_GT(flushes, 50);
    std::set<State> between(boundaries.begin(), boundaries.end());
    // Any flush may be the last before a kill, so each must be a state between inputs.
    for (int n = 1; n <= flushes; ++n) {
        if (between.count(saved[n])) continue;
        std::string diff;
        for (const auto& [key, value] : saved[n])
            if (saved[n - 1].count(key) == 0 || saved[n - 1].at(key) != value) diff += " " + key + "=" + value.substr(0, 20);
        ADD_FAILURE() << "flush " << n << " saved a state no input ended in; it changed:" << diff;
    }

    std::mt19937 rng(20261225);
    int restored = 0;
    for (int n = 0; n < kills; ++n) {
        // Even kills right after a flush spread over the route; odd ones at a random moment
        // of the work that follows a random flush.
        const bool atFlush = n % 2 == 0;
        const int target = atFlush ? 1 + static_cast<int>((static_cast<long>(n / 2) * 7919) % flushes)
                                   : std::uniform_int_distribution<int>(1, flushes - 5)(rng);
        const int delayUs = std::uniform_int_distribution<int>(0, 20000)(rng);
        SCOPED_TRACE("after flush " + std::to_string(target) + (atFlush ? "" : " and " + std::to_string(delayUs) + " us") +
                     " (kill " + std::to_string(n) + ")");
        const std::string dir = root_ + "/kill" + std::to_string(n);
        pid_t pid = Start(Walkthrough(dir), Stops::AfterFlush);
        int seen = 0;
        auto deadline = std::chrono::steady_clock::time_point::max();
        bool killed = false;
        while (!killed) {
            int status = 0;
            const bool timed = deadline != std::chrono::steady_clock::time_point::max();
            pid_t got = waitpid(pid, &status, WUNTRACED | (timed ? WNOHANG : 0));
            ASSERT_GE(got, 0);
            if (got == pid && WIFEXITED(status)) FAIL() << "the walkthrough ended before the kill";
            if (got == pid && WIFSTOPPED(status) && WSTOPSIG(status) != SIGSTOP) {
                kill(pid, SIGCONT);
                continue;
            }
            if (got == pid && WIFSTOPPED(status)) {
                ++seen;
                if (atFlush && seen == target) {
                    kill(pid, SIGKILL);
                    killed = true;
                    break;
                }
                if (seen == target) deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
                kill(pid, SIGCONT);
            }
            if (timed && std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                killed = true;
            }
            if (timed && got == 0) usleep(100);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // What the kill left is the last flush seen, or the one whose stop it beat.
        const State left = Read(dir, scratch);
        const bool asSeen = left == saved[seen];
        const bool next = !atFlush && seen + 1 < static_cast<int>(saved.size()) && left == saved[seen + 1];
        ASSERT_TRUE(asSeen || next) << "the store holds none of the states saved around flush " << seen;
        EXPECT_TRUE(between.count(left)) << "the kill left a state between two saves of one input";

        // Continue, then the game saves what it restored. Items, slots, the place and the
        // album come back as they were; flags may only be added to, by the place entered.
        auto scene = left.find("presentScene");
        if (scene == left.end()) continue;
        const std::string script = dir + "/continue.play";
        std::ofstream(script) << "launch\nwait-screen TitleScene 60\ntap TitleManager.OnLoadBtn\nwait-screen GameScene\n"
                              << "expect location " << scene->second.substr(2) << "\n";
        pid = Start({GAME_BINARY, "--headless", "--script", script, "--data-dir", dir}, Stops::None);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "continue failed";
        const State after = Read(dir, scratch);
        for (const auto& [key, value] : left) {
            auto it = after.find(key);
            const bool flag = value == "i:0" && it != after.end() && it->second == "i:1" && key.rfind("status", 0) != 0 &&
                              key.rfind("positions", 0) != 0;
            EXPECT_TRUE(flag || (it != after.end() && it->second == value)) << key << " was " << value.substr(0, 40);
        }
        ++restored;
    }
    std::printf("kill test: %d kills over %d flushes of the walkthrough, %d continued\n", kills, flushes, restored);
}

}  // namespace
