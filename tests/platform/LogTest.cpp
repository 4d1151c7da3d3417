// game.log stays bounded: rotation, cut messages, repeated failures counted.
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;
using engine::Log;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/game.log";
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetFile("");
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    std::string dir_, path_;
};

// Sessions' lines over many launches, and one left over the bound by an older build: the
// file and its one older copy stay within the bound.
TEST_F(LogTest, TheFileRotatesWithinItsBound) {
    {
        std::ofstream old(path_);
        old << std::string(Log::kMaxFileBytes + 10, 'x') << "\n";
    }
    for (int launch = 0; launch < 60; ++launch) {
        Log::SetFile(path_);
        for (int i = 0; i < 400; ++i) Log::Debug("launch " + std::to_string(launch) + " line " + std::to_string(i));
        Log::SetFile("");
    }
    const std::string now = Read(path_), older = Read(path_ + ".1");
    EXPECT_LE(now.size(), Log::kMaxFileBytes + Log::kMaxMessage);
    EXPECT_LE(older.size(), Log::kMaxFileBytes + Log::kMaxMessage);
    EXPECT_NE(now.find("launch 59 line 399\n"), std::string::npos);
    EXPECT_EQ(older.find("xxxxxxxx"), std::string::npos);  // long gone
}

// A huge value in a message is cut; Quote cuts at a character, never inside one.
TEST_F(LogTest, LongMessagesAndQuotedValuesAreCut) {
    Log::SetFile(path_);
    Log::Error("no place " + std::string(1 << 20, 'a') + " moved aside");
    Log::SetFile("");
    EXPECT_LT(fs::file_size(path_), Log::kMaxMessage + 100);
    EXPECT_NE(Read(path_).find("bytes cut) ... aaaa"), std::string::npos);
    EXPECT_NE(Read(path_).find("aaaa moved aside\n"), std::string::npos);

    struct Case {
        std::string value;
        size_t max;
        std::string quoted;
    } cases[] = {
        {"park", 80, "\"park\""},
        {std::string(100, 'b'), 4, "\"bbbb\"... (100 bytes)"},
        {"\xE5\x85\xAC\xE5\x9C\x92", 4, "\"\xE5\x85\xAC\"... (6 bytes)"},  // two 3-byte characters
    };
    for (const Case& c : cases) EXPECT_EQ(Log::Quote(c.value, c.max), c.quoted);
}

// A failure on every flush is written once and counted; other lines between do not reset it.
TEST_F(LogTest, ARepeatedFailureIsWrittenOnceWithItsCount) {
    Log::SetFile(path_);
    for (int i = 0; i < 86; ++i) {
        Log::Error("preferences: flush failed: database or disk is full");
        Log::Debug("a move " + std::to_string(i));
    }
    Log::Error("another failure");
    Log::SetFile("");
    const std::string text = Read(path_);
    EXPECT_EQ(Count(text, "[error] preferences: flush failed: database or disk is full\n"), 1) << text;
    EXPECT_EQ(Count(text, "flush failed: database or disk is full (10 times so far)"), 1);
    EXPECT_EQ(Count(text, "flush failed: database or disk is full (86 times in all)"), 1);
    EXPECT_EQ(Count(text, "[error] another failure\n"), 1);
    EXPECT_EQ(Count(text, "a move 85\n"), 1);
    EXPECT_EQ(Count(text, "another failure ("), 0);
}

// Something other than a file where the log goes: the game starts and logs nowhere.
TEST_F(LogTest, NoRegularFileThereIsLeftAlone) {
    ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
    Log::SetFile(path_);  // a pipe with no reader would block an ordinary open
    Log::Error("something");
    Log::SetFile("");
    EXPECT_TRUE(fs::is_fifo(path_));
}

}  // namespace
