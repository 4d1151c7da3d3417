#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

struct Binding;

// What the player did, as play-script lines, in "session.play" of the data directory: each
// session a "launch" (a "restart" or "kill" after an earlier one), every input that can
// change the game (button taps by their binding, other taps and drags by their points,
// keys, the rewarded video's close), pause and resume, waits where time passed, and a
// comment with the screen and the place whenever they change. The newest sessions are kept
// within kMaxBytes, so a bug report's file replays with `--headless --script`.
//
// The log never stands in the game's way: a session.play that is not a regular file is left
// alone and this session goes unrecorded, only the tail of a large one is read, and lines
// the device would not take are marked as a gap once it takes them again.
class SessionLog {
public:
    static void Start(const std::string& dir);
    static void Stop();  // an orderly quit
    static bool Active();
    static const std::string& Path();

    static void Tap(const Binding& binding);
    static void Note(const std::string& command);  // any play-script command: "pause", "keys Escape"
    // For an input whose line is known only once it has acted: Before() while the game is
    // still as the input found it (the wait, the screen), Line() afterwards.
    static void Before();
    static void Line(const std::string& command);
    // The place within the screen, for the comments ("at park").
    static void SetWhere(std::function<std::string()> where);

    static constexpr int kSessions = 5;
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    // A session alone keeps at most this much of its newest lines; the rest of the cap is the
    // earlier sessions'.
    static constexpr std::size_t kSessionBytes = kMaxBytes / 2;
    // The longest line kept whole ("clipboard CODE"); other lines are cut far shorter.
    static constexpr std::size_t kMaxCodeLine = 32 * 1024;

    // Exposed for tests: what is kept of an earlier file's text before a new session starts,
    // within `budget` bytes, keeping the last crashed session's tail. `endedCleanly` tells
    // whether the newest session quit.
    static std::string Rotated(const std::string& text, std::size_t budget, bool& endedCleanly);
};

}  // namespace engine
