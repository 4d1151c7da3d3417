/*
 * Keeps a replayable text record of the player's commands. Start reads the old file, trims it to
 * its recent sessions, writes them back and opens a new session after them. Tap and Note then pass
 * through Lead, which puts elapsed time and screen changes first, and Write, which caps the
 * length. All of them share one State, whose open file pointer is what marks the log as active:
 * before Start and after Stop, commands are dropped.
 */
#include "platform/SessionLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace engine {
namespace {

struct State {
    std::string path;
    std::FILE* file = nullptr;
    std::string screen, where;
    double lastTime = 0;
    // Counts this session's lines only, not the older sessions kept above it, and goes on counting
    // past the cap.
    int lines = 0;
    std::function<std::string()> whereFn;
};
State& S() {
    static State s;
    return s;
}

// Keeps the newest sessions: at most kSessions - 1 before the one that starts, within kMaxBytes.
std::string Rotated(const std::string& text, bool& endedCleanly) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 10, "# session ") == 0) starts.push_back(at);
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    endedCleanly = text.size() >= 7 && text.compare(text.size() - 7, 7, "# quit\n") == 0;
    size_t keepFrom = text.size();
    int kept = 0;
    // Walks from newest to oldest and stops at the first session that does not fit, so what is
    // kept is an unbroken tail. With kSessions at 5 that is at most four sessions, and at most
    // 131072 bytes, half of kMaxBytes.
    for (size_t i = starts.size(); i-- > 0;) {
        if (kept + 1 >= SessionLog::kSessions || text.size() - starts[i] > SessionLog::kMaxBytes / 2) break;
        keepFrom = starts[i];
        ++kept;
    }
    return text.substr(keepFrom);
}

void Write(const std::string& line) {
    State& s = S();
    if (!s.file) return;
    // The line that reaches the cap is replaced by this remark, which the equality test lets
    // through once.
    if (++s.lines == SessionLog::kMaxLines) std::fputs("# the rest of this session was not kept\n", s.file);
    if (s.lines >= SessionLog::kMaxLines) return;
    std::fputs(line.c_str(), s.file);
    std::fputc('\n', s.file);
    // Flushed line by line, so that a crash of the program still leaves the commands that led to
    // it.
    std::fflush(s.file);
}

// Before each command: a wait where game time passed (bounded), the screen to wait for when
// it changed, and where the player is.
void Lead() {
    State& s = S();
    World& world = World::Get();
    const double now = world.Clock().now;
    // Gaps under half a second are dropped, not added up, as lastTime moves on either way. A gap
    // of 300 seconds becomes "wait 120.0".
    if (now - s.lastTime >= 0.5) {
        char wait[48];
        std::snprintf(wait, sizeof wait, "wait %.1f", std::min(now - s.lastTime, 120.0));
        Write(wait);
    }
    s.lastTime = now;
    const std::string screen = world.ActiveScreen();
    const std::string where = s.whereFn ? s.whereFn() : "";
    if (screen != s.screen || where != s.where) Write("# " + screen + (where.empty() ? "" : " " + where));
    if (screen != s.screen) Write("wait-screen " + screen + " 120");
    s.screen = screen;
    s.where = where;
}

}  // namespace

void SessionLog::Start(const std::string& dir) {
    State& s = S();
    // One still open never quit: the new session follows it as after a crash.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (dir.empty()) return;
    s.path = (std::filesystem::path(dir) / "session.play").string();
    std::string old;
    {
        // The inner scope closes the reader before the same path is truncated for writing below.
        std::ifstream in(s.path, std::ios::binary);
        if (in) old.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool clean = false;
    const std::string kept = Rotated(old, clean);
    s.file = std::fopen(s.path.c_str(), "wb");
    if (!s.file) {
        Log::Debug("session log: cannot write " + s.path);
        return;
    }
    std::fputs(kept.c_str(), s.file);
    std::time_t t = std::time(nullptr);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    s.lines = 0;
    s.screen.clear();
    s.where.clear();
    s.lastTime = World::Get().Clock().now;
    Write(std::string("# session ") + stamp);
    // Tells a replay how to begin: "launch" with no earlier session kept, "restart" after one that
    // ended in "# quit", "kill" after one that did not.
    Write(kept.empty() ? "launch" : clean ? "restart" : "kill");
    Log::SetErrorNote("what the player did: " + s.path);
}

void SessionLog::Stop() {
    State& s = S();
    if (!s.file) return;
    Write("# quit");
    std::fclose(s.file);
    s.file = nullptr;
    Log::SetErrorNote("");
}

bool SessionLog::Active() { return S().file != nullptr; }
const std::string& SessionLog::Path() { return S().path; }

// An unbound button leaves no trace at all: Lead is skipped too, so the time before it counts
// towards the next command's wait.
void SessionLog::Tap(const Binding& binding) {
    if (!Active() || !binding.Bound()) return;
    Lead();
    Write("tap " + binding.text);
}

void SessionLog::Note(const std::string& command) {
    if (!Active()) return;
    Lead();
    Write(command);
}

// Start and Stop leave this function in place. Lead calls it before each command, so whatever it
// captures must live until it is replaced.
void SessionLog::SetWhere(std::function<std::string()> where) { S().whereFn = std::move(where); }

}  // namespace engine
