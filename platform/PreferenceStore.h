#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's key-value store of ints and strings, kept in one SQLite file in the data
// directory. Every read is served from memory (the whole table is loaded at Open); a Set
// only changes memory and marks the key dirty; Flush writes the dirty keys, and nothing
// else, in one transaction. What was not flushed is lost if the process dies, and what
// was flushed survives it.
//
// Not thread-safe: call it from the main thread.
class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // How Reopen treats the file, for the play-script runner.
    enum class ReopenMode {
        Restart,  // an orderly quit and relaunch: the connection is closed cleanly
        Kill,     // the process was killed: the write-ahead log is left unmerged on disk
    };

    PreferenceStore() = default;
    ~PreferenceStore();  // closes without flushing, like Close()
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The game's instance. Tests construct their own instead.
    static PreferenceStore& Get();

    // Opens (creating it if needed) the store in dir and loads it. A file that cannot be
    // opened or is corrupt is renamed aside with a timestamp, reported in one error line,
    // and the store starts empty. Whatever was in memory before is replaced. Returns false
    // only if no file could be used at all; the store then still works in memory and every
    // Flush returns false.
    bool Open(const std::string& dir);

    // Drops memory and closes the file. Does NOT flush: unflushed changes are lost, just as
    // they would be if the process died here. Callers that want them kept flush first.
    void Close();

    // Close() then Open() on the same directory; unflushed changes are lost either way.
    bool Reopen(ReopenMode mode);

    bool IsOpen() const { return opened_; }
    bool HasFile() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    int GetInt(const std::string& key, int def) const;
    std::string GetString(const std::string& key, const std::string& def) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every key changed since the last successful flush, and the deletions, in one
    // transaction. On failure logs one error line, writes nothing, keeps every change
    // pending for the next Flush, and returns false.
    bool Flush();

    // Benchmarks only: every commit also syncs the file (synchronous=FULL), the durability
    // of a store that fsyncs each save, to compare like with like. False if it cannot be set.
    bool SyncEveryCommit();

    bool HasUnflushedChanges() const { return clearPending_ || !dirty_.empty(); }

private:
    enum class Type : int { Int = 0, String = 1 };
    struct Value {
        Type type = Type::Int;
        std::int64_t i = 0;
        std::string s;
    };

    void Set(const std::string& key, Value value);
    bool OpenFile(std::string& problem, bool& corrupt);
    bool Load(std::string& problem, int& rc);
    bool Prepare(std::string& problem, int& rc);
    void CloseFile(bool keepLog);
    std::string MoveAside(bool& complete);
    bool WriteDirty(std::string& problem);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string dir_;
    std::string path_;
    bool opened_ = false;
    bool reportedNoFile_ = false;

    std::unordered_map<std::string, Value> values_;
    std::set<std::string> dirty_;  // set or deleted since the last flush
    bool clearPending_ = false;    // DeleteAll since the last flush: empty the table first
};

}  // namespace engine
