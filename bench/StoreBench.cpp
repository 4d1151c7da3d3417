// What one game save costs: a flush of the 78 game keys with the four album pictures in
// the store, against writing the whole store to one file the naive way. Each side is timed
// in two durability classes, so a ratio compares like with like: neither side syncing (a
// killed process loses nothing on either; a power cut may lose the last saves), and both
// syncing every save.
//
//   StoreBench [dir]    (default: a new directory under $TMPDIR or /tmp, removed after)
#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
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

    // Written straight from the values with writev: only the small headers are built, so the
    // naive side pays for the bytes it must write and not for copying the pictures first.
    size_t Save(bool sync) const {
        std::vector<std::string> heads;
        std::vector<std::string> ints;
        heads.reserve(values.size());
        ints.reserve(values.size());
        std::vector<iovec> parts;
        size_t total = 0;
        for (const auto& [key, v] : values) {
            const std::string* body = &v.s;
            if (!v.isString) {
                ints.push_back(std::to_string(v.i));
                body = &ints.back();
            }
            std::string head;
            auto len = [&head](const std::string& bytes) {
                unsigned n = static_cast<unsigned>(bytes.size());
                head.append(reinterpret_cast<const char*>(&n), sizeof n);
            };
            len(key);
            head += key;
            head += v.isString ? 's' : 'i';
            len(*body);
            heads.push_back(std::move(head));
            parts.push_back({heads.back().data(), heads.back().size()});
            parts.push_back({const_cast<char*>(body->data()), body->size()});
            total += heads.back().size() + body->size();
        }
        std::string tmp = path + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) std::exit(1);
        size_t at = 0;
        while (at < parts.size()) {
            int count = static_cast<int>(std::min<size_t>(parts.size() - at, IOV_MAX));
            ssize_t n = ::writev(fd, parts.data() + at, count);
            if (n <= 0) std::exit(1);
            // Step over what was written; a short write resumes inside a part.
            size_t left = static_cast<size_t>(n);
            while (left > 0 && left >= parts[at].iov_len) left -= parts[at++].iov_len;
            if (left > 0) {
                parts[at].iov_base = static_cast<char*>(parts[at].iov_base) + left;
                parts[at].iov_len -= left;
            }
        }
        if (sync) ::fsync(fd);
        ::close(fd);
        std::rename(tmp.c_str(), path.c_str());
        return total;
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

    std::vector<double> flushMs, saveMs, flushSyncMs;
    for (int pass = 0; pass < 2; ++pass) {
        bool sync = pass == 1;
        if (sync && !store.SyncEveryCommit()) return 1;
        for (int run = 0; run < kWarmup + kRuns; ++run) {
            auto t0 = Clock::now();
            setAll(storeSetString, storeSetInt, run + pass * (kWarmup + kRuns));
            auto t1 = Clock::now();
            if (!store.Flush()) return 1;
            auto t2 = Clock::now();
            if (run < kWarmup) continue;
            (sync ? flushSyncMs : flushMs).push_back(Ms(t1, t2));
            if (!sync) saveMs.push_back(Ms(t0, t2));
        }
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

    Stats flush = Summarise(flushMs), save = Summarise(saveMs), flushSync = Summarise(flushSyncMs);
    Stats nv = Summarise(naiveMs), nvNoSync = Summarise(naiveNoSyncMs);
    std::printf("store bench: %zu keys per save, all changed; 4 album strings of %zu KB unchanged; %d runs; in %s\n",
                keys.size(), kAlbumBytes / 1024, kRuns, dir.c_str());
    std::printf("%-50s %10s %10s %10s\n", "", "median ms", "p99 ms", "max ms");
    auto row = [](const char* what, Stats s) { std::printf("%-50s %10.3f %10.3f %10.3f\n", what, s.median, s.p99, s.max); };
    std::printf("no sync per save (a killed process loses nothing):\n");
    row("  store: Flush (WAL, synchronous=NORMAL)", flush);
    row("  store: the sets + Flush", save);
    row("  naive: serialise + write + rename", nvNoSync);
    std::printf("sync every save (a power cut loses nothing):\n");
    row("  store: Flush (WAL, synchronous=FULL)", flushSync);
    row("  naive: serialise + write + fsync + rename", nv);
    std::printf("naive file per save: %zu bytes\n", naiveBytes);
    std::printf("ratio naive / store, no sync:   median %.1fx, p99 %.1fx\n", nvNoSync.median / flush.median,
                nvNoSync.p99 / flush.p99);
    std::printf("ratio naive / store, both sync: median %.1fx, p99 %.1fx\n", nv.median / flushSync.median,
                nv.p99 / flushSync.p99);

    if (ownDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return 0;
}
