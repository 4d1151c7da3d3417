/*
 * Gives a test a private, writable copy of the game's data and runs the game program on it as a
 * child process. A test damages the copy with Rewrite or Write, then calls Game or Play and judges
 * the exit status and the printed text. ExpectNamed packs that sequence into a table of slips, and
 * the destructor removes the copy.
 */
#include "tests/support/DataCopy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

DataCopy::DataCopy() {
    // mkdtemp replaces the X's inside this buffer, so afterwards pattern holds the real directory
    // name.
    std::string pattern = (fs::temp_directory_path() / "datacopy-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    fs::create_directories(dir_ + "/store");
    fs::copy(GAME_DATA_ROOT, Root(), fs::copy_options::recursive);
}

DataCopy::~DataCopy() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

bool DataCopy::Rewrite(const std::string& relative, const std::string& from, const std::string& to) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // The second search starts one character on, so overlapping matches count too: "aa" in "aaa"
    // is found at 0 and 1 and refused. A refusal leaves the file untouched.
    size_t at = s.find(from);
    if (at == std::string::npos || s.find(from, at + 1) != std::string::npos) return false;
    s.replace(at, from.size(), to);
    Write(relative, s);
    return true;
}

void DataCopy::Write(const std::string& relative, const std::string& text) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary | std::ios::trunc) << text;
}

int DataCopy::Game(const std::string& args, std::string& output) const {
    // args is pasted in as it stands and split by the shell, so callers quote their own paths, as
    // Play does.
    std::string cmd = std::string("'") + GAME_BINARY + "' --data-root '" + Root() + "' --data-dir '" + dir_ +
                      "/store' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // pclose returns a wait status, not the exit code: exit code 1 usually arrives as 256 and must
    // be unpacked. A popen failure also gives -1.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int DataCopy::Play(const std::string& script, std::string& output) const {
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(dir_ + "/test.play") << script;
    return Game("--headless --script '" + dir_ + "/test.play'", output);
}

void DataCopy::ExpectNamed(const std::vector<Slip>& slips) {
    for (const auto& slip : slips) {
        SCOPED_TRACE(slip.name);
        DataCopy data;
        // A slip whose text is no longer there exactly once ends the whole table here, so later
        // slips go unchecked until the row is updated.
        ASSERT_TRUE(data.Rewrite(slip.file, slip.from, slip.to));
        std::string checked;
        EXPECT_EQ(data.Game("--check-data", checked), 1) << checked;
        EXPECT_NE(checked.find(slip.problem), std::string::npos) << checked;
    }
}
