#include "state/SaveGame.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Log.h"
#include "shell/TitleManager.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "state/Items.h"
#include "tests/support/GameHarness.h"

namespace {
using engine::PreferenceStore;

int ErrorLines() {
    int n = 0;
    for (const auto& line : engine::Log::Recent()) n += line.error;
    return n;
}

// The save's keys, spelled out once on purpose: a change of the save's format must show here
// (and then needs a version and, for a rename, a migration).
TEST(SaveGameFormat, KeysAreTheGoldenList) {
    std::vector<std::string> golden;
    for (int n = 0; n < 36; ++n) golden.push_back("status" + std::to_string(n));
    for (int n = 0; n < 10; ++n) golden.push_back("positions" + std::to_string(n));
    for (const char* key :
         {"presentScene", "hintTiers", "se", "bgm", "bgm_kumori", "put_item0", "open_cafe", "open_table", "eat_ice", "open_scene3gate",
          "open_bardoor", "catcom_ok", "beer_ok", "open_barchair", "stairs_ok", "open_beer", "open_s4floor", "pcnum_ok",
          "hanamaru", "open_greenbox", "lever_ok", "push_bookbutton", "open_blackbox", "cut_weight", "open_scene5door",
          "open_s5shelf", "switchi_on", "open_s5shelfbox", "bell_ok", "quovacom_ok", "quovacom_go", "from_end1",
          "from_end2", "jpn", "saveVersion"})
        golden.push_back(key);
    EXPECT_EQ(SaveGame::Keys(), golden);
}

class SaveGameTest : public ::testing::Test {
protected:
    GameHarness game;

    // A save as the shipped game wrote it (before format versions): every key of the
    // bar's and Global's saves, and the settings beside them.
    void WriteShippedSave() {
        PreferenceStore& s = game.Store();
        for (int n = 0; n < 36; ++n) s.SetString("status" + std::to_string(n), n < 3 ? "used" : n == 8 ? "got" : "");
        for (int n = 0; n < 10; ++n) s.SetInt("positions" + std::to_string(n), n == 0 ? 8 : -1);
        s.SetString("presentScene", "scene3");
        s.SetInt("se", 0);
        s.SetInt("bgm", 1);
        s.SetInt("jpn", 1);
        for (const auto& f : Global::Flags()) s.SetInt(f.key, 0);
        s.SetInt("open_cafe", 1);
        s.SetInt("switchi_on", 1);
        s.SetInt("launched", 1);
        s.SetInt("textsize", 125);
    }
};

// Every earlier format loads: today only the shipped one, with no version key.
TEST_F(SaveGameTest, TheShippedFormatLoadsWholeAndIsBroughtToTheCurrentVersion) {
    WriteShippedSave();
    ASSERT_TRUE(game.Store().Flush());
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    EXPECT_TRUE(TitleManager::SavedGameExists());
    const Global& g = *Global::instance;
    EXPECT_EQ(g.presentScene, "scene3");
    EXPECT_EQ(g.status[0], "used");
    EXPECT_EQ(g.status[8], "got");
    EXPECT_EQ(g.status[9], "");
    EXPECT_EQ(g.positions[0], 8);
    EXPECT_EQ(g.positions[1], -1);
    EXPECT_TRUE(g.open_cafe);
    EXPECT_TRUE(g.switch_on);
    EXPECT_FALSE(g.open_table);
    EXPECT_EQ(ErrorLines(), 0);

    ASSERT_TRUE(game.Tap("TitleManager.OnLoadBtn")) << game.Error();
    ASSERT_TRUE(game.Run("wait-screen GameScene 2")) << game.Error();
    ASSERT_TRUE(game.Run("expect location scene3")) << game.Error();
    Global::instance->OnSave();
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt(SaveGame::kVersionKey, -1), SaveGame::kVersion);
    EXPECT_EQ(disk->GetString("status8", ""), "got");
    EXPECT_EQ(disk->GetInt("switchi_on", -1), 1);
    EXPECT_EQ(disk->GetInt("textsize", -1), 125);
}

// A rename is one row; it applies to saves older than its version and never twice.
TEST_F(SaveGameTest, MigrationsRenameOlderSavesOnly) {
    const std::vector<SaveGame::Rename> renames = {
        {SaveGame::Rename::Place, 1, "scene3_old", "scene3"},
        {SaveGame::Rename::Flag, 1, "open_cafe_door", "open_cafe"},
        {SaveGame::Rename::Item, 1, "35", "8"},
    };
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> version;
        bool migrated;
    } cases[] = {
        {"no version key", [](PreferenceStore&) {}, true},
        {"version 0", [](PreferenceStore& s) { s.SetInt(SaveGame::kVersionKey, 0); }, true},
        {"current version", [](PreferenceStore& s) { s.SetInt(SaveGame::kVersionKey, SaveGame::kVersion); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore s;
        s.OpenInMemory();
        s.SetString("presentScene", "scene3_old");
        s.SetInt("open_cafe_door", 1);
        s.SetString("status35", "got");
        s.SetInt("positions4", 35);
        c.version(s);
        const int found = SaveGame::Migrate(s, renames, false);
        EXPECT_EQ(found, c.migrated ? 0 : SaveGame::kVersion);
        EXPECT_EQ(s.GetString("presentScene", ""), c.migrated ? "scene3" : "scene3_old");
        EXPECT_EQ(s.GetInt("open_cafe", -1), c.migrated ? 1 : -1);
        EXPECT_EQ(s.HasKey("open_cafe_door"), !c.migrated);
        EXPECT_EQ(s.GetString("status8", "absent"), c.migrated ? "got" : "absent");
        EXPECT_EQ(s.GetInt("positions4", -9), c.migrated ? 8 : 35);
        EXPECT_EQ(s.GetInt(SaveGame::kVersionKey, -1), SaveGame::kVersion);
        // Run again (each screen's copy of Global reads the store): nothing changes twice.
        EXPECT_EQ(SaveGame::Migrate(s, renames, false), SaveGame::kVersion);
        EXPECT_EQ(s.GetString("presentScene", ""), c.migrated ? "scene3" : "scene3_old");
    }
    // An empty store is no save: nothing is written into it.
    PreferenceStore empty;
    empty.OpenInMemory();
    SaveGame::Migrate(empty, renames, false);
    EXPECT_TRUE(empty.Keys().empty());
}

// A place that cannot be built never leaves an empty stage: Continue still shows and goes
// to the park, with one line in the log.
TEST_F(SaveGameTest, AnUnbuildablePlaceContinuesInThePark) {
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> place;
    } cases[] = {
        {"renamed by an update", [](PreferenceStore& s) { s.SetString("presentScene", "scene9_attic"); }},
        {"empty", [](PreferenceStore& s) { s.SetString("presentScene", ""); }},
        {"an int", [](PreferenceStore& s) { s.SetInt("presentScene", 4); }},
        {"a path", [](PreferenceStore& s) { s.SetString("presentScene", "../screens/TitleScene"); }},
        // A NULL is dropped on reading, as a missing key: the statuses still make a game.
        {"missing", [](PreferenceStore& s) { s.DeleteKey("presentScene"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.Reset();
        WriteShippedSave();
        c.place(game.Store());
        ASSERT_TRUE(game.Store().Flush());
        engine::Log::ClearRecent();
        ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
        EXPECT_TRUE(TitleManager::SavedGameExists());
        EXPECT_LE(ErrorLines(), 1);
        ASSERT_TRUE(game.Tap("TitleManager.OnLoadBtn")) << game.Error();
        ASSERT_TRUE(game.Run("wait-screen GameScene 2")) << game.Error();
        ASSERT_TRUE(game.Run("expect location park")) << game.Error();
        ASSERT_TRUE(Move::Find() && Move::Find()->now.Valid()) << "an empty stage";
        EXPECT_EQ(Global::instance->status[8], "got");  // the progress itself is kept
        EXPECT_TRUE(Global::instance->open_cafe);
    }
}

// A value of the wrong type is ignored (its default used) with one line; the rest loads.
TEST_F(SaveGameTest, WrongTypedValuesAreIgnoredWithOneLine) {
    WriteShippedSave();
    game.Store().SetInt("status8", 1);
    game.Store().SetString("positions0", "8");
    game.Store().SetString("open_cafe", "1");
    ASSERT_TRUE(game.Store().Flush());
    engine::Log::ClearRecent();
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    const Global& g = *Global::instance;
    EXPECT_EQ(g.status[8], "");
    EXPECT_EQ(g.positions[0], -1);
    EXPECT_FALSE(g.open_cafe);
    EXPECT_TRUE(g.switch_on);
    EXPECT_EQ(g.presentScene, "scene3");
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(engine::Log::Contains("status8, positions0, open_cafe"));
    // Later screens' copies read the store again, silently.
    engine::Log::ClearRecent();
    ASSERT_TRUE(game.Tap("TitleManager.OnLoadBtn")) << game.Error();
    ASSERT_TRUE(game.Run("wait-screen GameScene 2")) << game.Error();
    EXPECT_EQ(ErrorLines(), 0);
}

// Only progress makes a game to continue: settings, the album and the splash's mark do not.
TEST_F(SaveGameTest, SettingsAloneAreNoSavedGame) {
    PreferenceStore s;
    s.OpenInMemory();
    for (const char* key : {"se", "bgm", "jpn", "launched", "textsize", "saveVersion"}) s.SetInt(key, 1);
    s.SetString("ScreenShot0", "picture");
    EXPECT_FALSE(SaveGame::Exists(s));
    s.SetInt("open_cafe", 0);
    EXPECT_TRUE(SaveGame::Exists(s));
    s.SetString("open_cafe", "x");  // unreadable as a flag
    EXPECT_FALSE(SaveGame::Exists(s));
    s.SetString("status3", "");
    EXPECT_TRUE(SaveGame::Exists(s));
}

}  // namespace
