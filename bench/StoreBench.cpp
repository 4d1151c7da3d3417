// What one game save costs: a flush of the 78 game keys with the four album pictures in
// the store, against writing the whole store to one file the naive way.
//
//   StoreBench [dir]    (default: a new directory under $TMPDIR or /tmp, removed after)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr int kWarmup = 10;
constexpr size_t kAlbumBytes = 400 * 1024;

// The game's save: 36 statuses, 10 slots, the location, two sound switches and 29 flags.
struct Key {
    std::string name;
    bool isString;
};

std::vector<Key> GameKeys() {
    std::vector<Key> keys;
    for (int n = 0; n < 36; ++n) keys.push_back({"status" + std::to_string(n), true});
    for (int n = 0; n < 10; ++n) keys.push_back({"positions" + std::to_string(n), false});
    keys.push_back({"presentScene", true});
    keys.push_back({"se", false});
    keys.push_back({"bgm", false});
    for (int n = 0; n < 29; ++n) keys.push_back({"flag" + std::to_string(n), false});
    return keys;
}

std::string Album(unsigned seed) {
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 rng(seed);
    std::string s(kAlbumBytes, 'A');
    for (char& c : s) c = kBase64[rng() % 64];
    return s;
}

// Every key gets a value it did not have in the previous run.
std::string StringValue(const Key& k, int run) { return k.name + ":item" + std::to_string(run % 7 + run); }
int IntValue(int run, size_t i) { return run * 100 + static_cast<int>(i); }

struct Stats {
    double median, p99, max;
};

Stats Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    size_t p99 = (ms.size() * 99 + 99) / 100 - 1;
    return {ms[ms.size() / 2], ms[std::min(p99, ms.size() - 1)], ms.back()};
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The naive store: the whole map serialised to one file, synced, renamed over the old one.
struct NaiveStore {
    struct Value {
        bool isString;
        int i;
        std::string s;
    };
    std::map<std::string, Value> values;
    std::string path;

    static void Append(std::string& out, const std::string& bytes) {
        unsigned len = static_cast<unsigned>(bytes.size());
        out.append(reinterpret_cast<const char*>(&len), sizeof len);
        out += bytes;
    }
    size_t Save(bool sync) const {
        std::string out;
        for (const auto& [key, v] : values) {
            Append(out, key);
            out += v.isString ? 's' : 'i';
            Append(out, v.isString ? v.s : std::to_string(v.i));
        }
        std::string tmp = path + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) std::exit(1);
        for (size_t done = 0; done < out.size();) {
            ssize_t n = ::write(fd, out.data() + done, out.size() - done);
            if (n <= 0) std::exit(1);
            done += static_cast<size_t>(n);
        }
        if (sync) ::fsync(fd);
        ::close(fd);
        std::rename(tmp.c_str(), path.c_str());
        return out.size();
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool ownDir = argc < 2;
    std::string dir;
    if (ownDir) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/store-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) return 1;
        dir = pattern;
    } else {
        dir = argv[1];
        fs::create_directories(dir);
    }
    const std::vector<Key> keys = GameKeys();
    std::vector<std::string> albums;
    for (unsigned n = 0; n < 4; ++n) albums.push_back(Album(n + 1));

    // The store, with everything in it once.
    engine::PreferenceStore store;
    if (!store.Open((fs::path(dir) / "sqlite").string())) return 1;
    for (size_t n = 0; n < albums.size(); ++n) store.SetString("album" + std::to_string(n), albums[n]);
    auto setAll = [&](auto&& setString, auto&& setInt, int run) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].isString)
                setString(keys[i].name, StringValue(keys[i], run));
            else
                setInt(keys[i].name, IntValue(run, i));
        }
    };
    auto storeSetString = [&](const std::string& k, const std::string& v) { store.SetString(k, v); };
    auto storeSetInt = [&](const std::string& k, int v) { store.SetInt(k, v); };
    setAll(storeSetString, storeSetInt, -1);
    if (!store.Flush()) return 1;

    std::vector<double> flushMs, saveMs;
    for (int run = 0; run < kWarmup + kRuns; ++run) {
        auto t0 = Clock::now();
        setAll(storeSetString, storeSetInt, run);
        auto t1 = Clock::now();
        if (!store.Flush()) return 1;
        auto t2 = Clock::now();
        if (run < kWarmup) continue;
        flushMs.push_back(Ms(t1, t2));
        saveMs.push_back(Ms(t0, t2));
    }
    store.Close();

    NaiveStore naive;
    naive.path = (fs::path(dir) / "naive.bin").string();
    for (size_t n = 0; n < albums.size(); ++n) naive.values["album" + std::to_string(n)] = {true, 0, albums[n]};
    auto naiveSetString = [&](const std::string& k, const std::string& v) { naive.values[k] = {true, 0, v}; };
    auto naiveSetInt = [&](const std::string& k, int v) { naive.values[k] = {false, v, {}}; };
    std::vector<double> naiveMs, naiveNoSyncMs;
    size_t naiveBytes = 0;
    for (int pass = 0; pass < 2; ++pass) {
        bool sync = pass == 0;
        for (int run = 0; run < kWarmup + kRuns; ++run) {
            auto t0 = Clock::now();
            setAll(naiveSetString, naiveSetInt, run);
            naiveBytes = naive.Save(sync);
            auto t1 = Clock::now();
            if (run >= kWarmup) (sync ? naiveMs : naiveNoSyncMs).push_back(Ms(t0, t1));
        }
    }

    Stats flush = Summarise(flushMs), save = Summarise(saveMs);
    Stats nv = Summarise(naiveMs), nvNoSync = Summarise(naiveNoSyncMs);
    std::printf("store bench: %zu keys per save, all changed; 4 album strings of %zu KB unchanged; %d runs; in %s\n",
                keys.size(), kAlbumBytes / 1024, kRuns, dir.c_str());
    std::printf("%-46s %10s %10s %10s\n", "", "median ms", "p99 ms", "max ms");
    auto row = [](const char* what, Stats s) { std::printf("%-46s %10.3f %10.3f %10.3f\n", what, s.median, s.p99, s.max); };
    row("store: Flush (WAL, synchronous=NORMAL)", flush);
    row("store: the sets + Flush", save);
    row("naive: serialise + write + fsync + rename", nv);
    row("naive without fsync (for scale)", nvNoSync);
    std::printf("naive file per save: %zu bytes\n", naiveBytes);
    std::printf("ratio naive / store Flush: median %.1fx, p99 %.1fx\n", nv.median / flush.median, nv.p99 / flush.p99);

    if (ownDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return 0;
}
