#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// The debug log and the error log. Messages go out byte-exact (UTF-8) to stderr and,
// once a file is set, to a log file in the data directory. Tests read the recent lines.
// The file stays bounded: a message is cut to kMaxMessage bytes, an error line that comes
// again is counted instead of written (its count follows at 10, 100, ... and when the file
// closes), and past kMaxFileBytes the file becomes game.log.1, the one older copy kept.
class Log {
public:
    static void Debug(const std::string& message);
    static void Error(const std::string& message);

    static void SetFile(const std::string& path);  // "" closes it
    // A stored or outside value for a message: quoted, cut to `max` bytes.
    static std::string Quote(const std::string& value, std::size_t max = 80);

    static constexpr std::size_t kMaxMessage = 2048;
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static void SetQuiet(bool quiet);               // keep stderr clean in tests
    // Off: debug lines reach neither stderr nor the file (the page players get).
    static void SetDebugLines(bool written);
    // Written once after the first error that follows, to point at what led to it.
    static void SetErrorNote(const std::string& note);

    struct Line { bool error; std::string text; };
    static const std::vector<Line>& Recent();
    static void ClearRecent();
    static bool Contains(const std::string& text);
};

}  // namespace engine
