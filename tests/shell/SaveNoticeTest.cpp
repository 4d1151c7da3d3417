#include "shell/SaveNotice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/Engine.h"
#include "platform/StorageStatus.h"
#include "platform/Text.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {
using engine::StorageStatus;

const int kNoticeFrames = static_cast<int>(SaveNotice::kSeconds / engine::Engine::kFixedStep) + 2;

// Every write to the store's table fails from now on, until Mend.
class FailingDisk {
public:
    explicit FailingDisk(const std::string& dir) {
        EXPECT_EQ(sqlite3_open((dir + "/" + engine::PreferenceStore::kFileName).c_str(), &db_), SQLITE_OK);
        Exec("CREATE TRIGGER fail_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no space'); END;"
             "CREATE TRIGGER fail_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no space'); END;");
    }
    ~FailingDisk() { sqlite3_close(db_); }
    void Mend() { Exec("DROP TRIGGER fail_insert; DROP TRIGGER fail_update;"); }

private:
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* db_ = nullptr;
};

class SaveNoticeTest : public ::testing::Test {
protected:
    GameHarness game;
    void TearDown() override { engine::Text::SetJapanese(false); }
};

// Failing saves: one notice, however many fail; each change is tried again; once saving
// works, one more notice says so, and the progress made meanwhile is on disk.
TEST_F(SaveNoticeTest, FailingSavesAreNoticedOnceAndTheRecoveryToo) {
    ASSERT_TRUE(game.StartAt("park")) << game.Error();
    game.Frames(2);
    EXPECT_EQ(SaveNotice::Shown(), "");
    FailingDisk disk(game.StoreDir());

    Global::instance->status[0] = "got";
    Global::instance->OnSave();
    game.Frames(1);
    EXPECT_EQ(SaveNotice::Shown(), "Progress can't be saved right now.");
    // More failing saves while it shows and after it went: no second notice.
    for (int n = 0; n < kNoticeFrames; ++n) {
        if (n % 30 == 0) {
            Global::instance->status[1] = n % 60 ? "got" : "used";
            Global::instance->OnSave();
        }
        game.QuickFrames(1);
    }
    EXPECT_EQ(SaveNotice::Shown(), "");
    EXPECT_EQ(game.Reread()->GetString("status0", ""), "");

    disk.Mend();
    Global::instance->status[2] = "got";
    Global::instance->OnSave();
    game.Frames(1);
    EXPECT_EQ(SaveNotice::Shown(), "Progress is being saved again.");
    auto stored = game.Reread();
    EXPECT_EQ(stored->GetString("status0", ""), "got");
    EXPECT_EQ(stored->GetString("status2", ""), "got");
    game.QuickFrames(kNoticeFrames);
    EXPECT_EQ(SaveNotice::Shown(), "");
    // Saves that work say nothing.
    Global::instance->OnSave();
    game.Frames(1);
    EXPECT_EQ(SaveNotice::Shown(), "");
}

// The page reports its own storage's failures through the same entry point: a full quota
// gives the full-device line, in the player's language.
TEST_F(SaveNoticeTest, AFullStorageReportedByThePageShowsTheFullLine) {
    ASSERT_TRUE(game.StartAt("park")) << game.Error();
    engine::Text::SetJapanese(true);
    StorageStatus::Report(StorageStatus::Problem::Full);
    game.Frames(1);
    EXPECT_EQ(SaveNotice::Shown(), "空き容量がないため、進み具合を保存できません。");
    StorageStatus::Report(StorageStatus::Problem::Other);  // still failing: nothing new
    game.QuickFrames(kNoticeFrames);
    EXPECT_EQ(SaveNotice::Shown(), "");
    StorageStatus::Report(StorageStatus::Problem::None);
    game.Frames(1);
    EXPECT_EQ(SaveNotice::Shown(), "進み具合をまた保存できるようになりました。");
}

}  // namespace
