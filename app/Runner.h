#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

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

    // The tap path every tapping command takes: each point's press and release are queued,
    // then one frame runs, so all of them arrive in that frame.
    void Taps(const std::vector<engine::Vec2>& points);
    // Where a tap reaches the topmost shown button bound to "Class.Handler [arg]"; false,
    // with the reason, when there is none or it is covered.
    static bool BindingPoint(const std::string& binding, engine::Vec2& at, std::string& reason);
    // Called after each line that passed, with its number (the UI audit looks at every screen).
    std::function<void(int line)> afterLine;

private:
    bool Exec(const std::vector<std::string>& args, std::string& reason);
    bool ExecLine(const std::vector<std::string>& args, std::string& reason);
    void RunFrames(int count);
    bool Tap(float x, float y);
    bool TapObject(const std::string& name, std::string& reason);
    bool TapBinding(const std::string& binding, int times, std::string& reason);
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
