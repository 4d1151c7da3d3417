#pragma once
#include <functional>
#include <string>

namespace engine {

struct Binding;

// What the player did, as play-script lines, in "session.play" of the data directory: each
// session a "launch" (a "restart" or "kill" after an earlier one), every button tap by its
// binding, pause and resume, waits where time passed, and a comment with the screen and the
// place whenever they change. The last few sessions are kept, within a bounded size, so a
// bug report's file replays with `--headless --script`.
class SessionLog {
public:
    static void Start(const std::string& dir);
    static void Stop();  // an orderly quit
    static bool Active();
    static const std::string& Path();

    static void Tap(const Binding& binding);
    static void Note(const std::string& command);  // "pause", "resume"
    // The place within the screen, for the comments ("at park").
    static void SetWhere(std::function<std::string()> where);

    static constexpr int kSessions = 5;
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    static constexpr int kMaxLines = 20000;
};

}  // namespace engine
