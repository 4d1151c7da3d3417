#include "platform/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/StorageStatus.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Another copy of the game holding the write lock should make a flush wait a little and
// then fail (and be retried by the next save), not hang the frame.
constexpr int kBusyTimeoutMs = 500;

std::string ErrorOf(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    char code[32];
    std::snprintf(code, sizeof code, " (code %d)", rc);
    return text + code;
}

// Only what SQLite itself calls damaged may be set aside. A full disk, a read-only folder,
// a lock or an I/O error says nothing about the file: setting it aside then would throw away
// a good save because of a passing condition.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Exec(sqlite3* db, const char* sql, std::string& problem, int* rcOut = nullptr) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rcOut) *rcOut = rc;
    if (rc == SQLITE_OK) return true;
    problem = ErrorOf(db, rc);
    return false;
}

// Runs a one-row PRAGMA and hands back its first column as text.
bool PragmaText(sqlite3* db, const char* sql, std::string& out, std::string& problem, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorOf(db, rc);
        return false;
    }
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    } else {
        problem = ErrorOf(db, rc);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool ReadWhole(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

uint32_t Be32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The log's running checksum, over 32-bit words read in the byte order the log declares.
void WalChecksum(const std::string& b, size_t at, size_t n, bool bigEndian, uint32_t& s1, uint32_t& s2) {
    auto word = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.data() + i);
        return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                         : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    };
    for (size_t i = at; i + 8 <= at + n; i += 8) {
        s1 += word(i) + s2;
        s2 += word(i + 4) + s1;
    }
}

// Copies into `image` every page of the write-ahead log up to its last complete commit, as
// SQLite would on its next checkpoint; a torn tail is ignored, as SQLite ignores it.
void ApplyLog(std::string& image, const std::string& log) {
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    if (log.size() < kHeader) return;
    const uint32_t magic = Be32(log, 0);
    if ((magic & 0xFFFFFFFEu) != 0x377F0682u) return;
    const bool bigEndian = magic & 1;
    size_t page = Be32(log, 8);
    if (page == 1) page = 65536;
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return;
    uint32_t s1 = 0, s2 = 0;
    WalChecksum(log, 0, 24, bigEndian, s1, s2);
    if (s1 != Be32(log, 24) || s2 != Be32(log, 28)) return;
    const uint32_t salt1 = Be32(log, 16), salt2 = Be32(log, 20);

    // First the extent of the valid frames and the last commit among them, then the pages.
    const size_t frame = kFrameHeader + page;
    size_t end = 0, pages = 0;
    for (size_t at = kHeader; at + frame <= log.size(); at += frame) {
        if (Be32(log, at + 8) != salt1 || Be32(log, at + 12) != salt2 || Be32(log, at) == 0) break;
        WalChecksum(log, at, 8, bigEndian, s1, s2);
        WalChecksum(log, at + kFrameHeader, page, bigEndian, s1, s2);
        if (s1 != Be32(log, at + 16) || s2 != Be32(log, at + 20)) break;
        if (const uint32_t size = Be32(log, at + 4); size != 0) {
            end = at + frame;
            pages = size;
        }
    }
    if (end == 0) return;
    for (size_t at = kHeader; at < end; at += frame) {
        const size_t offset = size_t(Be32(log, at) - 1) * page;
        if (image.size() < offset + page) image.resize(offset + page, '\0');
        image.replace(offset, page, log, at + kFrameHeader, page);
    }
    image.resize(pages * page, '\0');
}

}  // namespace

PreferenceStore& PreferenceStore::Get() {
    static PreferenceStore instance;
    return instance;
}

PreferenceStore::~PreferenceStore() { CloseFile(false); }

bool PreferenceStore::Open(const std::string& dir) {
    Close();
    dir_ = dir;
    path_ = (fs::path(dir) / kFileName).string();
    opened_ = true;

    std::string problem;
    bool damaged = false;
    if (OpenFile(problem, damaged, values_)) return true;

    std::string line = "preferences: cannot use " + path_ + ": " + problem;
    if (damaged && Exists(path_)) {
        bool complete = false;
        std::string aside = MoveAside(complete);
        if (aside.empty() || !complete) {
            line += aside.empty() ? "; could not move it aside either" : "; moved only partly aside to " + aside;
            line += ", settings will not be saved";
            Log::Error(line);
            return false;
        }
        line += "; moved aside to " + aside + ", starting with defaults";
        std::string again;
        bool ignored = false;
        if (!OpenFile(again, ignored, values_))
            line += "; a new store could not be made either (" + again + "), saving will be retried";
        Log::Error(line);
        return db_ != nullptr;
    }
    // Not the file's fault: every file stays as it is, the game plays on from what it holds,
    // and each save tries the file again.
    std::string unread;
    bool read = false;
    if (!Exists(path_)) {
        line += "; no saved data, starting with defaults; saving will be retried";
    } else if (ReadCopy(unread)) {
        read = true;
        line += "; read as it is without writing, saving will be retried";
    } else {
        line += "; kept as it is but unreadable (" + unread + "), starting with defaults; saving will be retried";
    }
    Log::Error(line);
    return read;
}

// Reads the file and its write-ahead log into memory and loads from that copy: no lock, no
// shared-memory index, not a byte written, so it works on a full disk, in a read-only folder
// and past another copy's lock.
bool PreferenceStore::ReadCopy(std::string& problem) {
    std::string image, log;
    if (!ReadWhole(path_, image)) {
        problem = "cannot read the file";
        return false;
    }
    if (ReadWhole(path_ + "-wal", log)) ApplyLog(image, log);
    if (image.empty()) return true;  // a file SQLite made and never wrote: an empty store
    if (image.size() > 19 && (image[18] == 2 || image[19] == 2)) image[18] = image[19] = 1;  // no log for a copy
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr);
    unsigned char* bytes = rc == SQLITE_OK ? static_cast<unsigned char*>(sqlite3_malloc64(image.size())) : nullptr;
    if (!bytes) {
        problem = "out of memory";
        sqlite3_close(copy);
        return false;
    }
    std::memcpy(bytes, image.data(), image.size());
    rc = sqlite3_deserialize(copy, "main", bytes, static_cast<sqlite3_int64>(image.size()),
                             static_cast<sqlite3_int64>(image.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    std::string check;
    bool ok = rc == SQLITE_OK && PragmaText(copy, "PRAGMA quick_check", check, problem, rc);
    if (ok && check != "ok") {
        problem = "integrity check failed: " + check;
        ok = false;
    }
    std::unordered_map<std::string, Value> values;
    if (ok) ok = Load(copy, values, problem, rc);
    if (!ok && problem.empty()) problem = ErrorOf(copy, rc);
    sqlite3_close(copy);
    if (ok) values_ = std::move(values);
    return ok;
}

bool PreferenceStore::OpenFile(std::string& problem, bool& damaged, std::unordered_map<std::string, Value>& into) {
    damaged = false;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        problem = "cannot create the directory: " + ec.message();
        return false;
    }

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        damaged = IsDamage(code);
        // No checkpoint on the way out: the file is left as it was found.
        CloseFile(true);
        return false;
    };
    if (rc != SQLITE_OK) {
        problem = ErrorOf(db_, rc);
        return fail(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // WAL with synchronous=NORMAL: a commit is one append to the log, with no fsync; the log
    // is synced only when it is checkpointed into the main file. Once write() has returned
    // the bytes are the kernel's, so killing the process (what a phone does to a game in the
    // background, and the crash we guard against) cannot lose a committed flush. Only a power
    // cut or an OS crash can, and then it loses the last few flushes whole: the file is
    // never left half-written. That is the right trade for a save on every tap.
#ifdef __EMSCRIPTEN__
    // In the browser the log's shared-memory index has no home (the page's file system has
    // no shared mappings), and each flush is copied to the browser's storage whole anyway:
    // a rollback journal, deleted at each commit.
    const char* journal = "PRAGMA journal_mode=DELETE";
#else
    const char* journal = "PRAGMA journal_mode=WAL";
#endif
    std::string mode;
    if (!PragmaText(db_, journal, mode, problem, rc)) return fail(rc);
    const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (!Exec(db_, sync, problem, &rc)) return fail(rc);

    std::string check;
    if (!PragmaText(db_, "PRAGMA quick_check", check, problem, rc)) return fail(rc);
    if (check != "ok") {
        problem = "integrity check failed: " + check;
        return fail(SQLITE_CORRUPT);
    }
    if (!Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs ("
              " key TEXT PRIMARY KEY NOT NULL,"
              " type INTEGER NOT NULL,"
              " int_value INTEGER,"
              " text_value TEXT)",
              problem, &rc))
        return fail(rc);
    std::unordered_map<std::string, Value> loaded;
    if (!Load(db_, loaded, problem, rc)) return fail(rc);
    if (!Prepare(problem, rc)) return fail(rc);
    into = std::move(loaded);
    return true;
}

// A save after the file could not be written at launch: opens it again and, if that works,
// takes from it whatever memory has not changed since (nothing, if it was read at launch).
bool PreferenceStore::Reattach(std::string& problem) {
    bool damaged = false;
    std::unordered_map<std::string, Value> onDisk;
    if (!OpenFile(problem, damaged, onDisk)) return false;
    if (!clearPending_)
        for (auto& [key, value] : onDisk)
            if (!dirty_.count(key)) values_.emplace(key, std::move(value));
    return true;
}

bool PreferenceStore::Load(sqlite3* db, std::unordered_map<std::string, Value>& into, std::string& problem,
                           int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, int_value, text_value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorOf(db, rc);
        return false;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!key) {
            ++skipped;
            continue;
        }
        std::string name(key, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        Value v;
        sqlite3_int64 type = sqlite3_column_int64(stmt, 1);
        if (type == static_cast<int>(Type::Int) && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
            sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
            // SetInt only stores ints; anything wider came from elsewhere.
            if (i < INT_MIN || i > INT_MAX) {
                ++skipped;
                continue;
            }
            v.type = Type::Int;
            v.i = i;
        } else if (type == static_cast<int>(Type::String) && sqlite3_column_type(stmt, 3) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            v.type = Type::String;
            v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 3)));
        } else {
            ++skipped;
            continue;
        }
        into[std::move(name)] = std::move(v);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        problem = "cannot read the store: " + ErrorOf(db, rc);
        return false;
    }
    rc = SQLITE_OK;
    if (skipped > 0) Log::Debug("preferences: ignored " + std::to_string(skipped) + " malformed row(s)");
    return true;
}

bool PreferenceStore::Prepare(std::string& problem, int& rc) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&upsert_,
         "INSERT INTO prefs (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
         " text_value = excluded.text_value"},
        {&deleteOne_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            problem = ErrorOf(db_, rc);
            return false;
        }
    }
    return true;
}

void PreferenceStore::CloseFile(bool keepLog) {
    for (sqlite3_stmt** stmt : {&upsert_, &deleteOne_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (!db_) return;
    // A killed process never merges its log into the main file; leaving it unmerged here
    // makes the next open recover from the log exactly as it would after a real kill.
    if (keepLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

void PreferenceStore::OpenInMemory() {
    Close();
    opened_ = true;
    inMemory_ = true;
}

bool PreferenceStore::FlushedInt(const std::string& key, int& out) const {
    auto it = flushed_.find(key);
    if (it == flushed_.end() || it->second.type != Type::Int) return false;
    out = static_cast<int>(it->second.i);
    return true;
}

bool PreferenceStore::FlushedString(const std::string& key, std::string& out) const {
    auto it = flushed_.find(key);
    if (it == flushed_.end() || it->second.type != Type::String) return false;
    out = it->second.s;
    return true;
}

void PreferenceStore::Close() {
    CloseFile(false);
    inMemory_ = false;
    flushed_.clear();
    values_.clear();
    dirty_.clear();
    clearPending_ = false;
    flushWanted_ = false;
    opened_ = false;
    reportedNoFile_ = false;
}

bool PreferenceStore::Reopen(ReopenMode mode) {
    if (inMemory_) {
        values_ = flushed_;
        dirty_.clear();
        clearPending_ = false;
        return true;
    }
    if (dir_.empty()) return false;
    CloseFile(mode == ReopenMode::Kill);
    std::string dir = dir_;
    return Open(dir);
}

// Renames the file and its -wal/-shm companions to prefs-corrupt-<time>.sqlite(-wal/-shm),
// so the set can still be opened together for a look. Returns the new main path, or "" if
// the main file could not be moved; complete tells whether the companions went with it.
std::string PreferenceStore::MoveAside(bool& complete) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    fs::path dir(dir_);
    fs::path target;
    for (int n = 1;; ++n) {
        char name[80];
        if (n == 1)
            std::snprintf(name, sizeof name, "prefs-corrupt-%s.sqlite", stamp);
        else
            std::snprintf(name, sizeof name, "prefs-corrupt-%s-%d.sqlite", stamp, n);
        target = dir / name;
        if (!Exists(target) && !Exists(target.string() + "-wal") && !Exists(target.string() + "-shm")) break;
    }
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) return "";
    // A log left behind would be replayed into the new, empty store; if one will not move,
    // the caller must not make a new store beside it.
    complete = true;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (Exists(from)) fs::rename(from, target.string() + suffix, ec);
        if (Exists(from)) complete = false;
    }
    return target.string();
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::Int) return def;
    return static_cast<int>(it->second.i);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::String) return def;
    return it->second.s;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

PreferenceStore::Kind PreferenceStore::KindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Kind::Absent;
    return it->second.type == Type::Int ? Kind::Int : Kind::String;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& kv : values_) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Value v;
    v.type = Type::Int;
    v.i = value;
    Set(key, std::move(v));
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.type = Type::String;
    v.s = value;
    Set(key, std::move(v));
}

void PreferenceStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // The game rewrites every key on each save; only real changes need a write. A key
        // that is not dirty holds what the file holds, so an equal value changes nothing.
        const Value& old = it->second;
        if (old.type == value.type && old.i == value.i && old.s == value.s) return;
        it->second = std::move(value);
    } else {
        values_.emplace(key, std::move(value));
    }
    dirty_.insert(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) dirty_.insert(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearPending_ = true;
}

bool PreferenceStore::SyncEveryCommit() {
    std::string problem;
    return db_ && Exec(db_, "PRAGMA synchronous=FULL", problem, nullptr);
}

bool PreferenceStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0 || !std::exchange(flushWanted_, false)) return true;
    return Flush();
}

bool PreferenceStore::Flush() {
    if (batchDepth_ > 0) {
        flushWanted_ = true;
        return true;
    }
    if (!HasUnflushedChanges()) return true;
    if (inMemory_) {
        if (clearPending_) flushed_.clear();
        for (const std::string& key : dirty_) {
            auto it = values_.find(key);
            if (it == values_.end()) flushed_.erase(key);
            else flushed_[key] = it->second;
        }
        dirty_.clear();
        clearPending_ = false;
        ++writes_;
        return true;
    }
    if (!db_) {
        std::string problem;
        if (!Reattach(problem)) {
            if (!reportedNoFile_) Log::Error("preferences: not saved, changes kept for the next save: " + problem);
            reportedNoFile_ = true;
            StorageStatus::Report(StorageStatus::Problem::Other);
            return false;
        }
        Log::Debug("preferences: " + path_ + " can be written again");
        reportedNoFile_ = false;
    }
    std::string problem;
    int rc = SQLITE_OK;
    if (!WriteDirty(problem, rc)) {
        Log::Error("preferences: flush failed, changes kept for the next flush: " + problem);
        StorageStatus::Report((rc & 0xff) == SQLITE_FULL ? StorageStatus::Problem::Full : StorageStatus::Problem::Other);
        return false;
    }
    dirty_.clear();
    clearPending_ = false;
    ++writes_;
    // In a page the file lives in memory until it is copied to the browser's storage, and
    // the page reports how that went.
    Browser::Persist();
#ifndef __EMSCRIPTEN__
    StorageStatus::Report(StorageStatus::Problem::None);
#endif
#ifndef __EMSCRIPTEN__
    // The crash test stops the real game here, after each flush, to kill it or let it go on.
    static const bool stopAfterFlush = std::getenv("GAME_STOP_AFTER_FLUSH") != nullptr;
    if (stopAfterFlush) raise(SIGSTOP);
#endif
    return true;
}

bool PreferenceStore::WriteDirty(std::string& problem, int& rc) {
    auto run = [&](sqlite3_stmt* stmt) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) problem = ErrorOf(db_, rc);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    auto rollback = [&] {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    // IMMEDIATE takes the write lock up front, so a busy store fails here, before any work.
    if (!Exec(db_, "BEGIN IMMEDIATE", problem, &rc)) return rollback();
    if (clearPending_ && !run(deleteAll_)) return rollback();
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            sqlite3_bind_text64(deleteOne_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (!run(deleteOne_)) return rollback();
            continue;
        }
        const Value& v = it->second;
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
        if (v.type == Type::Int) {
            sqlite3_bind_int64(upsert_, 3, v.i);
            sqlite3_bind_null(upsert_, 4);
        } else {
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_text64(upsert_, 4, v.s.data(), v.s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (!run(upsert_)) return rollback();
    }
    if (!Exec(db_, "COMMIT", problem, &rc)) return rollback();
    return true;
}

}  // namespace engine
