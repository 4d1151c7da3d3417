#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Opens (creating it if needed) the store in dir and loads it. Whatever was in memory
    // before is replaced. Only a file SQLite reports as damaged is renamed aside (with a
    // timestamp, never deleted) and the store starts empty. A file that cannot be written
    // (a full disk, a read-only folder, another copy's lock, an I/O error) is left exactly as
    // it is and read without writing, and every Flush tries it again until one succeeds.
    // Each case is one error line. Returns false when nothing could be read and no file is
    // open: the store then works in memory.
    bool Open(const std::string& dir);

    // Drops memory and closes the file. Does NOT flush: unflushed changes are lost, just as
    // they would be if the process died here. Callers that want them kept flush first.
    void Close();

    // Close() then Open() on the same directory; unflushed changes are lost either way.
    bool Reopen(ReopenMode mode);

    // Keeps the store in memory only, with no file: a flush always succeeds and makes the
    // changes what a relaunch reads (Reopen keeps the flushed contents, Close drops them).
    // The explorer plays thousands of short games this way without touching the disk.
    void OpenInMemory();
    bool InMemory() const { return inMemory_; }
    // In memory: what a relaunch would read under key; false when absent or of the other type.
    bool FlushedInt(const std::string& key, int& out) const;
    bool FlushedString(const std::string& key, std::string& out) const;
    // Counts the flushes that wrote something, so a caller can tell cheaply that nothing did.
    uint64_t Writes() const { return writes_; }

    bool IsOpen() const { return opened_; }
    bool HasFile() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    int GetInt(const std::string& key, int def) const;
    std::string GetString(const std::string& key, const std::string& def) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    enum class Kind { Absent, Int, String };
    Kind KindOf(const std::string& key) const;
    std::vector<std::string> Keys() const;  // sorted
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every key changed since the last successful flush, and the deletions, in one
    // transaction (opening the file first if it could not be written before); inside a batch
    // it only asks for the batch's end to do so, and returns true. On failure
    // logs one error line, writes nothing, keeps every change pending for the next Flush,
    // and returns false.
    bool Flush();

    // One input, one transaction: between BeginBatch and EndBatch a Flush only asks for one,
    // and EndBatch makes it, so a kill leaves everything an input changed or none of it.
    // The engine opens a batch around each update and draw step. Batches nest.
    void BeginBatch() { ++batchDepth_; }
    // Flushes if a Flush was asked for inside the batch; false only when that flush failed.
    bool EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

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
    bool OpenFile(std::string& problem, bool& damaged, std::unordered_map<std::string, Value>& into);
    bool ReadCopy(std::string& problem);
    bool Reattach(std::string& problem);
    static bool Load(sqlite3* db, std::unordered_map<std::string, Value>& into, std::string& problem, int& rc);
    bool Prepare(std::string& problem, int& rc);
    void CloseFile(bool keepLog);
    std::string MoveAside(bool& complete);
    bool WriteDirty(std::string& problem, int& rc);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string dir_;
    std::string path_;
    bool opened_ = false;
    bool reportedNoFile_ = false;
    bool inMemory_ = false;
    uint64_t writes_ = 0;
    std::unordered_map<std::string, Value> flushed_;  // in memory: the flushed contents

    std::unordered_map<std::string, Value> values_;
    std::set<std::string> dirty_;  // set or deleted since the last flush
    bool clearPending_ = false;    // DeleteAll since the last flush: empty the table first
    int batchDepth_ = 0;
    bool flushWanted_ = false;     // a Flush was asked for inside the open batch
};

}  // namespace engine
