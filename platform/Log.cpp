#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
std::FILE* g_file = nullptr;
std::string g_path;
std::size_t g_written = 0;  // bytes in the file now
bool g_quiet = false;
bool g_debugLines = true;
std::vector<Log::Line> g_recent;
std::mutex g_mutex;
std::string g_note;
// Error lines seen in this file, with how often: a failure that repeats is written once and
// then counted.
std::map<std::string, long> g_repeats;
constexpr size_t kRecentLimit = 2000;
constexpr size_t kRepeatsTracked = 256;

// A UTF-8 cut that does not split a character.
std::size_t CharBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// Cut in the middle: a message's end often says what became of it ("moved aside to ...").
std::string Bounded(const std::string& message) {
    if (message.size() <= Log::kMaxMessage) return message;
    const std::size_t head = CharBoundary(message, Log::kMaxMessage * 3 / 4);
    const std::size_t tail = CharBoundary(message, message.size() - Log::kMaxMessage / 4);
    return message.substr(0, head) + " ... (" + std::to_string(tail - head) + " bytes cut) ... " + message.substr(tail);
}

// Only a regular file (or none yet) is opened: a pipe there would hold up the launch.
std::FILE* OpenAppending(const std::string& path, std::size_t& size) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    size = static_cast<std::size_t>(st.st_size);
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
}

// The file so far becomes the one older copy kept; writing goes on in a fresh one.
void Rotate() {
    if (g_file) std::fclose(g_file);
    std::rename(g_path.c_str(), (g_path + ".1").c_str());
    g_file = OpenAppending(g_path, g_written);
}

void FileLine(const char* prefix, const std::string& text) {
    if (!g_file) return;
    if (g_written >= Log::kMaxFileBytes) {
        Rotate();
        if (!g_file) return;
    }
    int n = std::fprintf(g_file, "%s%s\n", prefix, text.c_str());
    if (n > 0) g_written += static_cast<std::size_t>(n);
    std::fflush(g_file);
}

void RepeatLine(const std::string& text, long count, const char* when) {
    FileLine("[error] ", text + " (" + std::to_string(count) + " times " + when + ")");
}

// Counts at which a repeated failure is written again, so a session that ends in a crash
// still tells roughly how often.
bool Milestone(long count) {
    for (long m = 10; m > 0 && m <= count; m *= 10)
        if (count == m) return true;
    return false;
}

void CloseFile() {
    if (!g_file) return;
    for (const auto& [text, count] : g_repeats)
        if (count > 1) RepeatLine(text, count, "in all");
    g_repeats.clear();
    std::fclose(g_file);
    g_file = nullptr;
}

void Write(bool error, const std::string& raw) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string message = Bounded(raw);
    const char* prefix = error ? "[error] " : "[debug] ";
    const bool written = error || g_debugLines;
    if (!g_quiet && written) std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
    bool first = written;
    if (error) {
        auto it = g_repeats.find(message);
        if (it != g_repeats.end()) {
            first = false;
            if (Milestone(++it->second)) RepeatLine(message, it->second, "so far");
        } else if (g_repeats.size() < kRepeatsTracked) {
            g_repeats.emplace(message, 1);
        }
    }
    if (first) FileLine(prefix, message);
    if (g_recent.size() >= kRecentLimit) g_recent.erase(g_recent.begin(), g_recent.begin() + kRecentLimit / 2);
    g_recent.push_back({error, message});
    if (error && !g_note.empty() && g_file) {
        FileLine("[error] ", g_note);
        g_note.clear();
    }
}
}  // namespace

void Log::Debug(const std::string& message) { Write(false, message); }
void Log::Error(const std::string& message) { Write(true, message); }

void Log::SetDebugLines(bool written) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_debugLines = written;
}

std::string Log::Quote(const std::string& value, std::size_t max) {
    if (value.size() <= max) return "\"" + value + "\"";
    const std::size_t keep = CharBoundary(value, max);
    return "\"" + value.substr(0, keep) + "\"... (" + std::to_string(value.size()) + " bytes)";
}

void Log::SetFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    CloseFile();
    g_path = path;
    if (path.empty()) return;
    g_file = OpenAppending(path, g_written);
    // A file an earlier run left over the bound goes aside at once.
    if (g_file && g_written >= kMaxFileBytes) Rotate();
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

void Log::SetErrorNote(const std::string& note) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_note = note;
}

const std::vector<Log::Line>& Log::Recent() { return g_recent; }
void Log::ClearRecent() { g_recent.clear(); }

bool Log::Contains(const std::string& text) {
    for (const auto& line : g_recent)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
