#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::FILE* g_file = nullptr;
bool g_quiet = false;
bool g_debugLines = true;
std::vector<Log::Line> g_recent;
std::mutex g_mutex;
std::string g_note;
constexpr size_t kRecentLimit = 2000;

void Write(bool error, const std::string& message) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const char* prefix = error ? "[error] " : "[debug] ";
    const bool written = error || g_debugLines;
    if (!g_quiet && written) std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
    if (g_file && written) {
        std::fprintf(g_file, "%s%s\n", prefix, message.c_str());
        std::fflush(g_file);
    }
    if (g_recent.size() >= kRecentLimit) g_recent.erase(g_recent.begin(), g_recent.begin() + kRecentLimit / 2);
    g_recent.push_back({error, message});
    if (error && !g_note.empty() && g_file) {
        std::fprintf(g_file, "[error] %s\n", g_note.c_str());
        std::fflush(g_file);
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

void Log::SetFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
