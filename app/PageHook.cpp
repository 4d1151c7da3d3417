// The test page's hook (tools/web/Web.cmake links it into the test build only): runs one
// play-script line against the running game and returns "" when it passes, else the reason.
// Lines that wait run frames at once, so a page waits in real time by polling an expectation
// instead. The page players get has no such door into the game and its save.
#include <string>

#include "app/Runner.h"
#include "platform/Browser.h"

extern "C" const char* game_run_line(const char* line) {
    static app::Runner runner("", "");
    static std::string reason;
    reason.clear();
    // What the line changed shows on the next frames, also when the page's loop sleeps.
    engine::Browser::Wake();
    if (runner.Execute(line ? line : "", reason)) return "";
    if (reason.empty()) reason = "failed";
    return reason.c_str();
}
