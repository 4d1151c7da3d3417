// The test page's hook (tools/web/Web.cmake links it into the test build only): runs one
// play-script line against the running game and returns "" when it passes, else the reason.
// Lines that wait run frames at once, so a page waits in real time by polling an expectation
// instead. The page players get has no such door into the game and its save.
#include <malloc.h>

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

// Where the page's last pointer event landed, "X Y" in canvas pixels ("" before any): the
// page test checks that a touch between CSS pixels lands between canvas pixels too.
extern "C" const char* game_last_pointer() {
    static std::string text;
    float x = 0, y = 0;
    text = engine::Browser::LastPointer(x, y) ? std::to_string(x) + " " + std::to_string(y) : "";
    return text.c_str();
}

// The program's own use of its heap: what the allocator took from it and what is in use now,
// "TAKEN INUSE" in bytes (the heap itself only grows). For the memory figures of the page.
extern "C" const char* game_heap_used() {
    static std::string text;
    const struct mallinfo m = mallinfo();
    text = std::to_string(static_cast<unsigned long>(m.arena)) + " " + std::to_string(static_cast<unsigned long>(m.uordblks));
    return text.c_str();
}
