#include "platform/SessionLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace engine {
namespace {

constexpr std::size_t kMaxLine = 1024;
const char* const kCutNote = "# earlier lines of this session were not kept\n";

struct State {
    std::string path;
    int fd = -1;
    std::string earlier;  // what is kept of the sessions before this one
    std::string current;  // this session's lines, all of them (within kSessionBytes)
    int lost = 0;         // lines the device did not take since the last that it did
    bool partial = false;  // the file ends inside a line
    std::string screen, where;
    double lastTime = 0;
    std::function<std::string()> whereFn;
};
State& S() {
    static State s;
    return s;
}

bool WriteAll(int fd, const std::string& text, std::size_t& written) {
    written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The whole file anew, through a second file renamed over it, so a failure leaves the old one.
bool Rewrite(State& s) {
    const std::string next = s.path + ".new";
    int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t written;
    if (!WriteAll(fd, s.earlier + s.current, written) || std::rename(next.c_str(), s.path.c_str()) != 0) {
        ::close(fd);
        ::unlink(next.c_str());
        return false;
    }
    if (s.fd >= 0) ::close(s.fd);
    s.fd = fd;
    s.lost = 0;
    s.partial = false;
    return true;
}

// The last `budget` bytes of a session at a line boundary, under its header and a note.
std::string Tail(const std::string& session, std::size_t budget) {
    std::string header;
    if (session.compare(0, 10, "# session ") == 0) header = session.substr(0, session.find('\n') + 1);
    const std::size_t fixed = header.size() + std::string(kCutNote).size();
    if (budget <= fixed) return "";
    std::size_t from = session.size() - std::min(session.size(), budget - fixed);
    if (from > 0 && session[from - 1] != '\n') {
        std::size_t nl = session.find('\n', from);
        from = nl == std::string::npos ? session.size() : nl + 1;
    }
    from = std::max(from, header.size());
    return header + kCutNote + session.substr(from);
}

void Write(const std::string& raw) {
    State& s = S();
    if (s.fd < 0) return;
    const bool code = raw.compare(0, 10, "clipboard ") == 0;
    std::string line = raw.substr(0, code ? SessionLog::kMaxCodeLine + 10 : kMaxLine) + "\n";
    s.current += line;
    if (s.current.size() > SessionLog::kSessionBytes) {
        // A long session keeps its newest lines: what led to a crash is at its end.
        s.current = Tail(s.current, SessionLog::kSessionBytes * 3 / 4);
        if (Rewrite(s)) return;
        ++s.lost;
        return;
    }
    std::string text;
    if (s.partial) text += "\n";
    if (s.lost > 0)
        text += "# " + std::to_string(s.lost) + (s.lost == 1 ? " line was" : " lines were") +
                " lost here: the device would not take them\n";
    text += line;
    std::size_t written = 0;
    if (WriteAll(s.fd, text, written)) {
        s.lost = 0;
        s.partial = false;
    } else {
        ++s.lost;
        if (written > 0) s.partial = text[written - 1] != '\n';
    }
}

// The frames the runner plays for a command before its input acts, and after. (An "ad
// watch" comes only on the line before an "ad close" of the same frame, when the reward
// is in already: it plays the one frame every "ad" command ends with.)
void ReplayFrames(const std::string& command, int& before, int& after) {
    const std::string word = command.substr(0, command.find(' '));
    before = after = 0;
    if (word == "keys") {
        before = 2;  // the modifiers go down a frame ahead; all keys go up in a third
        after = 1;
    } else if (word == "tap" || word == "double-tap" || word == "taps" || word == "drag") {
        before = 1;
    } else if (command == "ad close" || command == "ad watch\nad close") {
        before = command == "ad close" ? 1 : 2;
        after = 1;
    }
}

// Before each command: a wait for the game time that passed since the last (bounded, never
// longer than it was, so a video closed early is not watched to its end), the screen to
// wait for when it changed, and where the player is. The wait leaves out the frames the
// runner plays for the commands themselves, so a replay at the fixed step acts in the same
// frames.
void Lead(const std::string& command) {
    State& s = S();
    World& world = World::Get();
    int before, after;
    ReplayFrames(command, before, after);
    const double step = Engine::kFixedStep;
    const double now = world.Clock().now;
    const double passed = std::min(now - before * step - s.lastTime, 120.0);
    const double waited = passed > 0 ? std::floor(passed * 100 + 1e-6) / 100 : 0;
    if (waited >= 0.01) {
        char wait[48];
        std::snprintf(wait, sizeof wait, "wait %.2f", waited);
        std::string line = wait;
        if (line.back() == '0') line.pop_back();
        Write(line);
    }
    // Where the replay's clock stands once the command has played: a wait plays whole frames.
    const int waitFrames = waited > 0 ? static_cast<int>(std::ceil(waited / step - 1e-4)) : 0;
    s.lastTime += (waitFrames + before + after) * step;
    const std::string screen = world.ActiveScreen();
    const std::string where = s.whereFn ? s.whereFn() : "";
    if (screen != s.screen || where != s.where) Write("# " + screen + (where.empty() ? "" : " " + where));
    s.where = where;
    // The runner's wait-screen also waits out a change still to come, which this command
    // did not: that change is waited for before a later one.
    if (screen != s.screen && !world.ScreenChangePending()) {
        Write("wait-screen " + screen + " 120");
        s.screen = screen;
    }
}

// The end of the file, at most kMaxBytes of it, from a regular file only: a directory, a
// pipe or a device there must neither stop nor hold up the launch.
bool ReadTail(const std::string& path, std::string& out) {
    out.clear();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const off_t size = st.st_size;
    const off_t from = size > static_cast<off_t>(SessionLog::kMaxBytes) ? size - static_cast<off_t>(SessionLog::kMaxBytes) : 0;
    out.resize(static_cast<std::size_t>(size - from));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::pread(fd, out.data() + got, out.size() - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    if (from > 0) {
        std::size_t nl = out.find('\n');
        out = std::string(kCutNote) + (nl == std::string::npos ? "" : out.substr(nl + 1));
    }
    return true;
}

}  // namespace

std::string SessionLog::Rotated(const std::string& text, std::size_t budget, bool& endedCleanly) {
    // Sessions start at their "# session" line; lines before the first are one more.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 10, "# session ") == 0 || at == 0) starts.push_back(at);
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    auto piece = [&](std::size_t i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        return text.substr(starts[i], end - starts[i]);
    };
    auto quit = [](const std::string& session) {
        return session.size() >= 7 && session.compare(session.size() - 7, 7, "# quit\n") == 0;
    };
    endedCleanly = !starts.empty() && quit(piece(starts.size() - 1));
    if (starts.empty()) return "";

    // The newest sessions, with the last one that crashed among them even when it is older.
    std::vector<std::size_t> keep;
    for (std::size_t i = starts.size(); i-- > 0 && keep.size() + 1 < static_cast<std::size_t>(kSessions);) keep.push_back(i);
    std::size_t crashed = starts.size();
    for (std::size_t i = starts.size(); i-- > 0;)
        if (!quit(piece(i))) {
            crashed = i;
            break;
        }
    if (crashed < starts.size() && std::find(keep.begin(), keep.end(), crashed) == keep.end()) keep.back() = crashed;

    // Newest first; the crashed session's tail has its share set aside until it is reached.
    std::vector<std::string> kept;
    std::size_t left = budget;
    for (std::size_t i : keep) {
        const std::string session = piece(i);
        const bool crashedLater = crashed < i;
        const std::size_t reserve = crashedLater ? std::min(piece(crashed).size(), budget / 2) : 0;
        const std::size_t allowed = left > reserve ? left - reserve : 0;
        if (session.size() <= allowed) {
            kept.push_back(session);
            left -= session.size();
            continue;
        }
        std::string tail = Tail(session, allowed);
        if (!tail.empty()) {
            kept.push_back(tail);
            left -= tail.size();
        }
        if (!crashedLater) break;
    }
    std::string out;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) out += *it;
    return out;
}

void SessionLog::Start(const std::string& dir) {
    State& s = S();
    // One still open never quit: the new session follows it as after a crash.
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    if (dir.empty()) return;
    s.path = (std::filesystem::path(dir) / "session.play").string();
    std::string old;
    if (!ReadTail(s.path, old)) {
        Log::Debug("session log: " + s.path + " is not a regular file; this session is not recorded");
        return;
    }
    bool clean = false;
    s.earlier = Rotated(old, kMaxBytes - kSessionBytes, clean);
    std::time_t t = std::time(nullptr);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    s.current = std::string("# session ") + stamp + "\n" + (s.earlier.empty() ? "launch" : clean ? "restart" : "kill") + "\n";
    s.lost = 0;
    s.partial = false;
    s.screen.clear();
    s.where.clear();
    s.lastTime = World::Get().Clock().now + Engine::kFixedStep;  // the launch plays a frame
    if (!Rewrite(s)) {
        // No room for the rotated copy: the old file stays as it is and this session follows it.
        s.fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (s.fd < 0) {
            Log::Debug("session log: cannot write " + s.path);
            return;
        }
        std::string lines;
        lines.swap(s.current);
        s.earlier = old;
        std::size_t from = 0;
        for (std::size_t nl; (nl = lines.find('\n', from)) != std::string::npos; from = nl + 1) Write(lines.substr(from, nl - from));
    }
    Log::SetErrorNote("what the player did: " + s.path);
}

void SessionLog::Stop() {
    State& s = S();
    if (s.fd < 0) return;
    Lead("");  // the time played after the last input
    Write("# quit");
    ::close(s.fd);
    s.fd = -1;
    Log::SetErrorNote("");
}

bool SessionLog::Active() { return S().fd >= 0; }
const std::string& SessionLog::Path() { return S().path; }

void SessionLog::Tap(const Binding& binding) {
    if (!Active() || !binding.Bound()) return;
    Lead("tap");
    Write("tap " + binding.text);
}

void SessionLog::Note(const std::string& command) {
    if (!Active()) return;
    Lead(command);
    Write(command);
}

void SessionLog::Before() {
    if (Active()) Lead("tap");
}

void SessionLog::Line(const std::string& command) {
    if (Active()) Write(command);
}

// Start and Stop leave this function in place. Lead calls it before each command, so whatever it
// captures must live until it is replaced.
void SessionLog::SetWhere(std::function<std::string()> where) { S().whereFn = std::move(where); }

}  // namespace engine
