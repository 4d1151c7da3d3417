#pragma once
#include <string>
#include <vector>

namespace app {

// Plays a play script against the real game through the real input path. One command per
// line, '#' starts a comment. Exit code 0 when every line passes; at the first failing line
// it prints "FILE:LINE: command: reason" and returns 1.
class Runner {
public:
    Runner(std::string file, std::string screenshotOnFail);
    int Run();
    // One line, for tests; false with the reason on failure.
    bool Execute(const std::string& line, std::string& reason);

private:
    bool Exec(const std::vector<std::string>& args, std::string& reason);
    void RunFrames(int count);
    bool Tap(float x, float y);
    bool TapObject(const std::string& name, std::string& reason);
    bool TapBinding(const std::string& binding, std::string& reason);
    bool Expect(const std::vector<std::string>& args, std::string& reason);
    bool Set(const std::vector<std::string>& args, std::string& reason);

    std::string file_;
    std::string screenshotOnFail_;
    size_t audioMark_ = 0;  // first audio record entry of the last command that ran frames
    bool launched_ = false;
};

// A whole decimal int, nothing before or after it.
bool ParseInt(const std::string& text, int& out);

// Splits a line into words; "quoted text" is one word (with \" and \\ escapes).
bool SplitWords(const std::string& line, std::vector<std::string>& out, std::string& error);

}  // namespace app
