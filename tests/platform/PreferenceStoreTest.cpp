#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {
namespace fs = std::filesystem;
using engine::PreferenceStore;
using Mode = PreferenceStore::ReopenMode;

// A second, independent connection to the store's file: what is really on disk.
class RawDb {
public:
    explicit RawDb(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
        sqlite3_free(err);
    }
    // The first column of every row, as text.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

int ErrorLines() {
    int n = 0;
    for (const auto& line : engine::Log::Recent()) n += line.error ? 1 : 0;
    return n;
}


// A file system that fails the way a phone's does, over the real one: a full disk (nothing
// can grow, the log's shared-memory index cannot be sized) or a read-only folder (nothing
// new can be made beside the store). Installed as SQLite's default for one scope.
enum class Fault { None, DiskFull, ReadOnlyFolder };

class FaultyFiles {
public:
    explicit FaultyFiles(Fault fault) {
        fault_ = fault;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty";
        vfs_.szOsFile = sizeof(File);
        vfs_.xOpen = Open;
        vfs_.xDelete = Delete;
        vfs_.pNext = nullptr;
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~FaultyFiles() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        std::error_code ec;
        if (fault_ == Fault::ReadOnlyFolder && name && (flags & SQLITE_OPEN_CREATE) && !fs::exists(name, ec))
            return SQLITE_CANTOPEN;
        f->real = static_cast<sqlite3_file*>(sqlite3_malloc(real_->szOsFile));
        std::memset(f->real, 0, static_cast<size_t>(real_->szOsFile));
        int rc = real_->xOpen(real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            sqlite3_free(f->real);
            return rc;
        }
        static const sqlite3_io_methods methods = MakeMethods();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        if (fault_ == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
        return real_->xDelete(real_, name, syncDir);
    }
    static bool CannotWrite() { return fault_ != Fault::None; }

    static sqlite3_io_methods MakeMethods() {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = Real(f);
            int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
            sqlite3_free(real);
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return CannotWrite() ? (fault_ == Fault::DiskFull ? SQLITE_FULL : SQLITE_READONLY)
                                 : Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return CannotWrite() ? SQLITE_IOERR_TRUNCATE : Real(f)->pMethods->xTruncate(Real(f), n);
        };
        m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
        m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
        m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
        // What the real file system says when the index file cannot be made or sized.
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
            if (fault_ == Fault::DiskFull) return SQLITE_IOERR_SHMSIZE;
            if (fault_ == Fault::ReadOnlyFolder) return SQLITE_CANTOPEN;
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
        };
        m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
        return m;
    }

    static inline Fault fault_ = Fault::None;
    static inline sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

// The files of the store, byte for byte.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        auto endsWith = [&](const char* tail) { return name.size() > 4 && name.compare(name.size() - 4, 4, tail) == 0; };
        std::string bytes = ReadFile(e.path());
        // SQLite's index is rebuilt at will, and it makes an empty log when it opens a file.
        if (endsWith("-shm") || (endsWith("-wal") && bytes.empty())) continue;
        files[name] = bytes;
    }
    return files;
}

std::string Describe(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return out;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string File() const { return (fs::path(dir_) / PreferenceStore::kFileName).string(); }
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("prefs-corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    std::string dir_;
};

TEST_F(PreferenceStoreTest, AbsentKeysReadAsTheirDefaults) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    EXPECT_FALSE(store.HasKey("status0"));
    EXPECT_EQ(store.GetInt("status0", 7), 7);
    EXPECT_EQ(store.GetInt("status0", -1), -1);
    EXPECT_EQ(store.GetString("status0", "none"), "none");
    EXPECT_EQ(store.GetString("", ""), "");
    store.DeleteKey("status0");  // deleting what is not there changes nothing
    EXPECT_FALSE(store.HasUnflushedChanges());
}

// Each value goes through memory, then through a flush and a restart.
TEST_F(PreferenceStoreTest, ValuesKeepTheirTypeAndBytesAcrossARestart) {
    struct Case {
        const char* key;
        bool isInt;
        int i;
        std::string s;
    };
    const std::vector<Case> cases = {
        {"zero", true, 0, ""},
        {"negative", true, -1, ""},
        {"min", true, INT_MIN, ""},
        {"max", true, INT_MAX, ""},
        {"empty", false, 0, ""},
        {"utf8", false, 0, "ひらがな \xE2\x9C\x93"},
        {"quote's \"key\"", false, 0, "'); DROP TABLE prefs; --"},
        {"nul", false, 0, std::string("a\0b", 3)},
        {"album0", false, 0, std::string(400 * 1024, 'Q')},
    };
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    for (const auto& c : cases) c.isInt ? store.SetInt(c.key, c.i) : store.SetString(c.key, c.s);
    ASSERT_TRUE(store.Flush());

    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (pass ? " after restart" : " in memory"));
            EXPECT_TRUE(store.HasKey(c.key));
            if (c.isInt) {
                EXPECT_EQ(store.GetInt(c.key, 42), c.i);
                EXPECT_EQ(store.GetString(c.key, "def"), "def");  // an int is not a string
            } else {
                EXPECT_EQ(store.GetString(c.key, "def"), c.s);
                EXPECT_EQ(store.GetInt(c.key, 42), 42);  // nor a string an int, even "123"
            }
        }
        ASSERT_TRUE(store.Reopen(Mode::Restart));
    }
}

TEST_F(PreferenceStoreTest, ChangingAKeysTypeReplacesIt) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetString("presentScene", "123");
    store.SetInt("presentScene", 5);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.Reopen(Mode::Restart));
    EXPECT_EQ(store.GetInt("presentScene", 0), 5);
    EXPECT_EQ(store.GetString("presentScene", "def"), "def");
}

// Triggers on the table record every row a flush touches, so the check sees the writes
// themselves, not the store's own account of them.
TEST_F(PreferenceStoreTest, FlushWritesOnlyTheChangedKeys) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
    store.SetString("album0", std::string(400 * 1024, 'x'));
    ASSERT_TRUE(store.Flush());
    {
        RawDb raw(File());
        raw.Exec(
            "CREATE TABLE writes (what TEXT);"
            "CREATE TRIGGER w_ins AFTER INSERT ON prefs BEGIN INSERT INTO writes VALUES ('set ' || new.key); END;"
            "CREATE TRIGGER w_upd AFTER UPDATE ON prefs BEGIN INSERT INTO writes VALUES ('set ' || new.key); END;"
            "CREATE TRIGGER w_del AFTER DELETE ON prefs BEGIN INSERT INTO writes VALUES ('del ' || old.key); END;");
    }

    store.SetInt("a", 2);      // changed
    store.SetInt("b", 1);      // set to what it already is
    store.SetInt("c", 9);      // changed, then changed back
    store.SetInt("c", 1);
    store.DeleteKey("d");      // deleted
    store.SetString("e", "new");
    store.SetInt("f", 1);      // added, then deleted before any flush
    store.DeleteKey("f");
    ASSERT_TRUE(store.Flush());

    RawDb raw(File());
    // "c" may be written back (it was dirty) but must hold 1; "f" was never on disk.
    std::vector<std::string> writes = raw.Column("SELECT what FROM writes WHERE what <> 'set c' ORDER BY what");
    EXPECT_EQ(writes, (std::vector<std::string>{"del d", "set a", "set e"}));
    EXPECT_EQ(raw.Column("SELECT int_value FROM prefs WHERE key = 'c'"), std::vector<std::string>{"1"});

    raw.Exec("DELETE FROM writes");
    ASSERT_TRUE(store.Flush());  // nothing changed since: nothing written
    EXPECT_TRUE(raw.Column("SELECT what FROM writes").empty());
}

// Saves asked for inside a batch (an input's flag, then its spent item) are one commit at its
// end; a kill before the end finds none of them.
TEST_F(PreferenceStoreTest, ABatchFlushesOnceAtItsEnd) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    const uint64_t before = store.Writes();

    store.BeginBatch();
    store.SetInt("flag", 1);
    EXPECT_TRUE(store.Flush());
    store.BeginBatch();  // nested: only the outer end flushes
    store.SetString("status3", "used");
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.Writes(), before);
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), std::vector<std::string>{"a"});
    }
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.Writes(), before + 1);
    EXPECT_FALSE(store.HasUnflushedChanges());

    // A batch nobody asked to flush leaves its changes pending, as a Set outside one would.
    store.BeginBatch();
    store.SetInt("textsize", 125);
    EXPECT_TRUE(store.EndBatch());
    EXPECT_TRUE(store.HasUnflushedChanges());

    // Killed inside a batch: the flush asked for never happened.
    store.BeginBatch();
    store.SetInt("flag", 0);
    store.Flush();
    ASSERT_TRUE(store.Reopen(Mode::Kill));
    EXPECT_EQ(store.GetInt("flag", -1), 1);
    EXPECT_FALSE(store.HasKey("textsize"));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_FALSE(store.HasUnflushedChanges());
}

TEST_F(PreferenceStoreTest, DeleteAll) {
    struct Case {
        const char* name;
        bool flushDelete;
        std::vector<std::pair<std::string, int>> setAfter;
        bool flushAfter;
        std::vector<std::string> expectKeys;  // after a restart
    };
    const std::vector<Case> cases = {
        {"deleted and flushed reads empty", true, {}, false, {}},
        {"deleted and never flushed keeps the last flush", false, {}, false, {"old1", "old2"}},
        {"deleted then set then flushed keeps only the new keys", false, {{"new1", 1}, {"old1", 5}}, true, {"new1", "old1"}},
        {"deleted, flushed, set, not flushed reads empty", true, {{"new1", 1}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir_));
        store.SetInt("old1", 1);
        store.SetString("old2", "two");
        ASSERT_TRUE(store.Flush());

        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("old1"));
        EXPECT_EQ(store.GetInt("old1", -5), -5);
        if (c.flushDelete) {
            ASSERT_TRUE(store.Flush());
        }
        for (const auto& [key, value] : c.setAfter) store.SetInt(key, value);
        if (c.flushAfter) {
            ASSERT_TRUE(store.Flush());
        }

        ASSERT_TRUE(store.Reopen(Mode::Restart));
        for (const char* key : {"old1", "old2", "new1"}) {
            bool expected = std::find(c.expectKeys.begin(), c.expectKeys.end(), key) != c.expectKeys.end();
            EXPECT_EQ(store.HasKey(key), expected) << key;
        }
        if (c.flushAfter) {
            EXPECT_EQ(store.GetInt("old1", 0), 5);  // the new value, not the old row
        }
        store.Close();
        RawDb raw(File());
        EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), c.expectKeys);
    }
}

TEST_F(PreferenceStoreTest, UnflushedChangesAreLostOnReopen) {
    for (Mode mode : {Mode::Restart, Mode::Kill}) {
        SCOPED_TRACE(mode == Mode::Kill ? "kill" : "restart");
        fs::remove_all(dir_);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir_));
        store.SetInt("kept", 1);
        store.SetInt("deleted", 1);
        ASSERT_TRUE(store.Flush());

        store.SetInt("kept", 2);
        store.SetInt("added", 3);
        store.DeleteKey("deleted");
        EXPECT_TRUE(store.HasUnflushedChanges());
        ASSERT_TRUE(store.Reopen(mode));
        EXPECT_FALSE(store.HasUnflushedChanges());
        EXPECT_EQ(store.GetInt("kept", 0), 1);
        EXPECT_FALSE(store.HasKey("added"));
        EXPECT_EQ(store.GetInt("deleted", 0), 1);
    }
}

TEST_F(PreferenceStoreTest, KillLeavesTheLogForTheNextOpenToRecover) {
    const std::string marker = "held-by-the-log-only";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetString("status0", marker);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.Reopen(Mode::Kill));
    EXPECT_EQ(store.GetString("status0", ""), marker);
    // Read back from the log: the main file has not seen it.
    EXPECT_EQ(ReadFile(File()).find(marker), std::string::npos);
    EXPECT_NE(ReadFile(File() + "-wal").find(marker), std::string::npos);

    store.Close();  // a clean close merges the log
    EXPECT_FALSE(fs::exists(File() + "-wal"));
    EXPECT_NE(ReadFile(File()).find(marker), std::string::npos);
}

TEST_F(PreferenceStoreTest, CloseDoesNotFlush) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetInt("se", 1);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("se"));
    ASSERT_TRUE(store.Open(dir_));
    EXPECT_FALSE(store.HasKey("se"));
}

TEST_F(PreferenceStoreTest, TheGameInstanceIsOneAndReopensItsDirectory) {
    PreferenceStore& store = PreferenceStore::Get();
    EXPECT_EQ(&store, &PreferenceStore::Get());
    ASSERT_TRUE(store.Open(dir_));
    store.SetInt("bgm", 0);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.Reopen(Mode::Restart));
    EXPECT_EQ(PreferenceStore::Get().GetInt("bgm", 1), 0);
    EXPECT_EQ(store.Path(), File());
    store.Close();  // leave the process-wide instance as it was found
}

// A failure in the middle of a flush (here a trigger aborting the third row, as a full
// disk would) must leave the file as it was and keep every change for the next flush.
TEST_F(PreferenceStoreTest, AFailedFlushWritesNothingAndIsRetried) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    {
        RawDb raw(File());
        raw.Exec("CREATE TRIGGER full BEFORE INSERT ON prefs WHEN new.key = 'c' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
    }
    store.SetInt("a", 2);
    store.SetInt("b", 2);
    store.SetInt("c", 2);
    store.DeleteAll();
    store.SetInt("b", 3);
    store.SetInt("c", 3);
    engine::Log::ClearRecent();
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(engine::Log::Contains("disk is full"));
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_EQ(store.GetInt("b", 0), 3);  // memory is untouched
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Column("SELECT key || '=' || int_value FROM prefs ORDER BY key"), std::vector<std::string>{"a=1"});
        raw.Exec("DROP TRIGGER full");
    }
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnflushedChanges());
    ASSERT_TRUE(store.Reopen(Mode::Restart));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b", 0), 3);
    EXPECT_EQ(store.GetInt("c", 0), 3);
}

TEST_F(PreferenceStoreTest, ADamagedFileIsSetAsideWithItsCompanionsAndTheStoreStartsEmpty) {
    enum class Damage { Garbage, TablePages, KeyIndexOnly };
    // A real store, then damaged: every page after the first, or only the key index, which
    // reading the table would never notice but the next write through it would trip on.
    auto damagedStore = [this](Damage damage) {
        {
            PreferenceStore s;
            EXPECT_TRUE(s.Open(dir_));
            for (int i = 0; i < 200; ++i) s.SetString("k" + std::to_string(i), std::string(500, 'v'));
            EXPECT_TRUE(s.Flush());
        }
        size_t page = 0, indexRoot = 0;
        {
            RawDb raw(File());
            page = std::stoul(raw.Column("PRAGMA page_size").at(0));
            std::vector<std::string> root = raw.Column("SELECT rootpage FROM sqlite_master WHERE type = 'index'");
            EXPECT_EQ(root.size(), 1u);
            indexRoot = std::stoul(root.at(0));
        }
        std::string bytes = ReadFile(File());
        EXPECT_GT(bytes.size(), 2 * page);
        size_t from = page, size = bytes.size() - page;
        if (damage == Damage::KeyIndexOnly) {
            from = (indexRoot - 1) * page + 100;  // past the page header, into the keys
            size = page - 100;
        }
        bytes.replace(from, size, Garbage(size, 3));
        return bytes;
    };
    struct Case {
        const char* name;
        bool companions;
        Damage damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", false, Damage::Garbage},
        {"garbage bytes with a log and shared memory file", true, Damage::Garbage},
        {"damaged pages behind a valid header", false, Damage::TablePages},
        {"a damaged key index", false, Damage::KeyIndexOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string original = c.damage == Damage::Garbage ? Garbage(10000, 7) : damagedStore(c.damage);
        WriteFile(File(), original);
        if (c.companions) {
            WriteFile(File() + "-wal", Garbage(5000, 8));
            WriteFile(File() + "-shm", Garbage(3000, 9));
        }
        engine::Log::ClearRecent();

        PreferenceStore store;
        EXPECT_TRUE(store.Open(dir_));
        EXPECT_TRUE(store.HasFile());
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_FALSE(store.HasKey("k1"));

        std::vector<fs::path> aside = Aside();
        std::vector<fs::path> mains;
        for (const auto& p : aside)
            if (p.extension() == ".sqlite") mains.push_back(p);
        ASSERT_EQ(mains.size(), 1u);
        EXPECT_EQ(ReadFile(mains[0]), original);
        EXPECT_TRUE(engine::Log::Contains(mains[0].filename().string()));
        if (c.companions) {
            EXPECT_EQ(aside.size(), 3u);
            EXPECT_EQ(ReadFile(mains[0].string() + "-wal"), Garbage(5000, 8));
        }

        // Usable: a flushed value survives a restart in a sound new file.
        store.SetInt("se", 1);
        ASSERT_TRUE(store.Flush());
        ASSERT_TRUE(store.Reopen(Mode::Restart));
        EXPECT_EQ(store.GetInt("se", 0), 1);
        EXPECT_EQ(ErrorLines(), 1);
    }
}

TEST_F(PreferenceStoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
    for (int i = 0; i < 2; ++i) {
        WriteFile(File(), Garbage(4096, 20 + i));
        PreferenceStore store;
        EXPECT_TRUE(store.Open(dir_));
    }
    int mains = 0;
    for (const auto& p : Aside()) mains += p.extension() == ".sqlite";
    EXPECT_EQ(mains, 2);
}

// A second copy of the game holding the file is no reason to set a good store aside.
TEST_F(PreferenceStoreTest, ALockedFileIsLeftInPlace) {
    {
        PreferenceStore s;
        ASSERT_TRUE(s.Open(dir_));
        s.SetInt("se", 1);
        ASSERT_TRUE(s.Flush());
    }
    {
        RawDb other(File());
        other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
        engine::Log::ClearRecent();
        PreferenceStore store;
        EXPECT_TRUE(store.Open(dir_));  // read without a lock
        EXPECT_EQ(store.GetInt("se", 0), 1);
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Aside().empty());
        store.SetInt("se", 0);
        EXPECT_FALSE(store.Flush());
        other.Exec("COMMIT");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir_));
    EXPECT_EQ(store.GetInt("se", 0), 1);
}

// A full disk, a read-only folder or another copy's lock say nothing about the save: every
// file stays as it is, the game plays on from what the file holds, and the next save after
// the fault has passed writes again. Tried after a normal quit and after a kill (the last
// flushes then live only in the write-ahead log).
TEST_F(PreferenceStoreTest, AFileThatCannotBeWrittenIsReadAndKept) {
    struct Case {
        const char* name;
        Fault fault;
        bool locked;
        Mode before;
    };
    const std::vector<Case> cases = {
        {"full disk after a quit", Fault::DiskFull, false, Mode::Restart},
        {"full disk after a kill", Fault::DiskFull, false, Mode::Kill},
        {"read-only folder after a quit", Fault::ReadOnlyFolder, false, Mode::Restart},
        {"read-only folder after a kill", Fault::ReadOnlyFolder, false, Mode::Kill},
        {"locked by another copy", Fault::None, true, Mode::Restart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A child process saves and then quits or dies, as the game would.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PreferenceStore s;
            bool ok = s.Open(dir_);
            s.SetString("presentScene", "scene3_bar1");
            s.SetString("ScreenShot0", std::string(30000, 'J'));
            ok = ok && s.Flush();
            s.SetInt("positions0", 12);
            ok = ok && s.Flush();
            if (c.before == Mode::Restart) s.Close();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(fs::exists(File() + "-wal"), c.before == Mode::Kill);
        const auto before = Snapshot(dir_);
        engine::Log::ClearRecent();
        {
            std::unique_ptr<RawDb> other;
            if (c.locked) {
                other = std::make_unique<RawDb>(File());
                other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
            }
            FaultyFiles faulty(c.fault);
            PreferenceStore store;
            EXPECT_TRUE(store.Open(dir_));
            EXPECT_EQ(ErrorLines(), 1);
            EXPECT_EQ(store.GetString("presentScene", ""), "scene3_bar1");
            EXPECT_EQ(store.GetInt("positions0", -1), 12);
            EXPECT_EQ(store.GetString("ScreenShot0", "").size(), 30000u);
            store.SetString("presentScene", "scene3_bar2");
            EXPECT_FALSE(store.Flush());
            EXPECT_FALSE(store.Flush());
            EXPECT_EQ(ErrorLines(), 2);  // the open and the first save, not one per save
            EXPECT_TRUE(Aside().empty());
            EXPECT_TRUE(Snapshot(dir_) == before) << Describe(before) << " became " << Describe(Snapshot(dir_));
            if (other) other->Exec("COMMIT");
            other.reset();
        }
        // The fault has passed (space freed, folder writable, the other copy gone): the
        // same session's next save goes through, on top of what the file held.
        PreferenceStore store;
        {
            FaultyFiles faulty(c.fault);
            std::unique_ptr<RawDb> other;
            if (c.locked) {
                other = std::make_unique<RawDb>(File());
                other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
            }
            ASSERT_TRUE(store.Open(dir_));
            if (other) other->Exec("COMMIT");
        }
        store.SetString("presentScene", "scene3_bar2");
        EXPECT_TRUE(store.Flush());
        ASSERT_TRUE(store.Reopen(Mode::Restart));
        EXPECT_EQ(store.GetString("presentScene", ""), "scene3_bar2");
        EXPECT_EQ(store.GetInt("positions0", -1), 12);
        EXPECT_EQ(store.GetString("ScreenShot0", "").size(), 30000u);
        EXPECT_TRUE(Aside().empty());
    }
}

// What SQLite itself calls not a database is the only thing set aside; with nowhere to
// write, a new game still plays in memory and tries to save again at every save.
TEST_F(PreferenceStoreTest, NoSavedFileAndNowhereToWrite) {
    FaultyFiles faulty(Fault::ReadOnlyFolder);
    PreferenceStore store;
    EXPECT_FALSE(store.Open(dir_));
    EXPECT_FALSE(fs::exists(File()));
    store.SetInt("se", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("se", 0), 1);
    EXPECT_TRUE(store.HasUnflushedChanges());
}

// With nowhere to write, the game still plays with its settings in memory.
TEST_F(PreferenceStoreTest, AnUnusableDirectoryLeavesAWorkingStoreInMemory) {
    std::string blocked = (fs::path(dir_) / "not-a-dir").string();
    WriteFile(blocked, "a file where the directory should be");
    PreferenceStore store;
    EXPECT_FALSE(store.Open(blocked));
    EXPECT_FALSE(store.HasFile());
    EXPECT_EQ(ErrorLines(), 1);
    store.SetInt("se", 1);
    EXPECT_EQ(store.GetInt("se", 0), 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_EQ(ErrorLines(), 2);  // the open, then the first failed flush; not one per save
    EXPECT_EQ(ReadFile(blocked), "a file where the directory should be");
}

// What the child writes in flush n; every key depends on n, so a torn flush shows.
struct Generation {
    static std::string Payload(int n) { return std::string(20000 + (n % 13) * 997, static_cast<char>('a' + n % 26)); }
    static void Write(PreferenceStore& s, int n) {
        s.SetInt("counter", n);
        s.SetString("payload", Payload(n));
        for (int j = 0; j < 10; ++j) s.SetInt("slot" + std::to_string(j), n * 10 + j);
        if (n % 3 == 0)
            s.DeleteKey("odd");
        else
            s.SetInt("odd", n);
    }
    static void Expect(const PreferenceStore& s, int n) {
        EXPECT_EQ(s.GetString("payload", ""), n == 0 ? "" : Payload(n));
        for (int j = 0; j < 10; ++j) EXPECT_EQ(s.GetInt("slot" + std::to_string(j), -1), n == 0 ? -1 : n * 10 + j);
        EXPECT_EQ(s.HasKey("odd"), n != 0 && n % 3 != 0);
    }
};

// A child sets and flushes in a loop and reports each flush after it returns; it is killed
// at random moments. Each time the store must hold exactly the last reported flush, or the
// one after it when the kill fell between the commit and the report.
TEST_F(PreferenceStoreTest, SurvivesSigkillAtRandomMoments) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(1000, 60000);
    int last = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PreferenceStore s;
            s.Open(dir_);
            int n = s.GetInt("counter", 0);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < until) {
                Generation::Write(s, ++n);
                if (!s.Flush()) _exit(2);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        int reported = last, n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);

        PreferenceStore s;
        ASSERT_TRUE(s.Open(dir_));
        int got = s.GetInt("counter", 0);
        EXPECT_TRUE(got == reported || got == reported + 1) << "reported " << reported << ", store holds " << got;
        Generation::Expect(s, got);
        last = got;
    }
    EXPECT_GT(last, 20);  // the kills did land among flushes
    EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
