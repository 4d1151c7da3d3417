/*
 * Reports boot stages with their times on a descriptor named by the environment, until the first
 * frame is presented or a write fails. Under Emscripten both methods do nothing.
 */
#include "platform/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#if !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace engine {

#if !defined(__EMSCRIPTEN__)
namespace {
// -1: not asked for, or done.
int Fd() {
    // Read once, at the first call. Descriptors 0 to 2 are refused, as is trailing text: "7" is
    // taken, "2" and "7x" are not.
    static int fd = [] {
        const char* v = std::getenv("GAME_STARTUP_FD");
        if (!v || !*v) return -1;
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        return *end == '\0' && n > 2 && n < 1024 ? static_cast<int>(n) : -1;
    }();
    return fd;
}
bool g_done = false;
}  // namespace
#endif

void StartupTrace::Mark(const char* stage) {
#if !defined(__EMSCRIPTEN__)
    if (g_done || Fd() < 0) return;
    long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
    char line[96];
    // The stage is cut at 60 characters so that the number and newline fit the buffer.
    int n = std::snprintf(line, sizeof line, "%.60s %lld\n", stage, ns);
    if (n > 0 && write(Fd(), line, static_cast<size_t>(n)) < 0) g_done = true;
#else
    (void)stage;
#endif
}

void StartupTrace::FramePresented() {
#if !defined(__EMSCRIPTEN__)
    if (g_done || Fd() < 0) return;
    Mark("first-frame");
    close(Fd());
    // Keeps later marks off the closed descriptor, whose number may be reused.
    g_done = true;
#endif
}

}  // namespace engine
