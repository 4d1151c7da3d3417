/*
 * Checks how Global takes the game's state from the store at launch, writes it back in OnSave and
 * wipes it in SaveDataDelete. The tests put values into the store or into Global, launch or
 * relaunch a screen so that they are read again, and use Reread to see what reached the disk and
 * not just memory. The key list here and Global::Flags() run in parallel by index: entry i of both
 * must be the same flag, so a flag added, moved or renamed in the code has to be matched here.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "state/Global.h"
#include "state/Items.h"
#include "state/SaveGame.h"
#include "tests/support/GameHarness.h"

namespace {

// The saved keys of the flags, spelled out here so that a renamed key shows.
const char* const kFlagKeys[] = {
    "bgm_kumori",   "put_item0",       "open_cafe",   "open_table",      "eat_ice",         "open_scene3gate",
    "open_bardoor", "catcom_ok",       "beer_ok",     "open_barchair",   "stairs_ok",       "open_beer",
    "open_s4floor", "pcnum_ok",        "hanamaru",    "open_greenbox",   "lever_ok",        "push_bookbutton",
    "open_blackbox", "cut_weight",     "open_scene5door", "open_s5shelf", "switchi_on",     "open_s5shelfbox",
    "bell_ok",      "quovacom_ok",     "quovacom_go", "from_end1",       "from_end2",
};

// Counted from the list above and compared with Flags().size() in the defaults test, so a flag
// added on one side only makes that test fail.
constexpr int kFlags = static_cast<int>(sizeof kFlagKeys / sizeof kFlagKeys[0]);

// Goes through the member pointer in the flag table and returns a reference, so the tests can set
// a flag as well as read it. The index must lie below Flags().size().
bool& FlagAt(Global& g, int i) { return g.*(Global::Flags()[i].field); }

class GlobalTest : public ::testing::Test {
protected:
    GameHarness game;
};

TEST_F(GlobalTest, EmptyStoreGivesTheDefaults) {
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global& g = *Global::instance;
    EXPECT_EQ(g.totalItems, Items::Count);
    ASSERT_EQ(g.status.size(), size_t(Items::Count));
    for (int n = 0; n < Items::Count; ++n) EXPECT_EQ(g.status[n], "") << "status " << n;
    // An empty slot holds -1, since 0 is the number of an item.
    EXPECT_EQ(g.positions, std::vector<int>(Items::Slots, -1));
    EXPECT_EQ(g.presentScene, "park");
    // This has to stop the test on a mismatch, as the loop after it would otherwise index past the
    // end of a shorter table.
    ASSERT_EQ(Global::Flags().size(), size_t(kFlags));
    for (int i = 0; i < kFlags; ++i) EXPECT_FALSE(FlagAt(g, i)) << kFlagKeys[i];
    EXPECT_TRUE(g.wheels.empty());
    EXPECT_FALSE(g.load);
    // Reading the defaults writes nothing: there is no saved game yet.
    EXPECT_FALSE(game.Store().HasKey("presentScene"));
}

// Every flag, set alone and saved, lands under its own key and comes back after a restart.
TEST_F(GlobalTest, EachFlagIsSavedUnderItsKeyAndRestored) {
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    for (int i = 0; i < kFlags; ++i) {
        SCOPED_TRACE(kFlagKeys[i]);
        // Exactly one flag is true in each round, so two flags sharing or swapping a key show up.
        // In round 2 only open_cafe may read 1 on disk.
        for (int k = 0; k < kFlags; ++k) FlagAt(*Global::instance, k) = k == i;
        Global::instance->OnSave();
        auto disk = game.Reread();
        for (int k = 0; k < kFlags; ++k) EXPECT_EQ(disk->GetInt(kFlagKeys[k], -1), k == i ? 1 : 0) << kFlagKeys[k];
        // The field is called switch_on but its key is switchi_on; nothing may be saved under the
        // field's name.
        EXPECT_FALSE(disk->HasKey("switch_on"));

        ASSERT_TRUE(game.Relaunch("Splash")) << game.Error();
        // The instance is fetched afresh after the relaunch, because the one that was saved
        // belonged to the run before.
        for (int k = 0; k < kFlags; ++k) EXPECT_EQ(FlagAt(*Global::instance, k), k == i) << kFlagKeys[k];
    }
}

TEST_F(GlobalTest, SwitchFlagIsReadOnlyFromItsOwnKey) {
    struct Case {
        const char* key;
        int value;
        bool expected;
    } cases[] = {
        {"switchi_on", 1, true},
        {"switchi_on", 7, true},  // any non-zero int is true
        {"switchi_on", 0, false},
        {"switch_on", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        // Without the wipe, a key left by the case before could decide the result: the last case
        // would find switchi_on still stored.
        game.Store().DeleteAll();
        game.Store().SetInt(c.key, c.value);
        ASSERT_TRUE(game.Store().Flush());
        ASSERT_TRUE(game.Relaunch("Splash")) << game.Error();
        EXPECT_EQ(Global::instance->switch_on, c.expected);
    }
}

// Global and the audio manager keep their first instance; a later screen's copy goes and
// leaves the first one's data alone, although it read the store into its own fields.
TEST_F(GlobalTest, LaterCopiesOfTheSingletonsRemoveThemselves) {
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global* first = Global::instance;
    AudioManager* firstAudio = AudioManager::instance;
    first->status[3] = "got";  // in memory only
    first->presentScene = "scene3";
    firstAudio->se = false;
    // The store is made to disagree with the first instances: a later copy reads scene5 and se 1.
    // Either value turning up in first or firstAudio would mean that the copy had written over
    // them.
    game.Store().SetString("presentScene", "scene5");
    game.Store().SetInt("se", 1);

    engine::World::Get().LoadScreen("TitleScene");
    game.Frames(2);
    ASSERT_EQ(engine::World::Get().ActiveScreen(), "TitleScene");
    EXPECT_EQ(Global::instance, first);
    EXPECT_EQ(AudioManager::instance, firstAudio);
    EXPECT_EQ(first->status[3], "got");
    EXPECT_EQ(first->presentScene, "scene3");
    EXPECT_FALSE(firstAudio->se);
    int globals = 0, audios = 0;
    for (const engine::Obj& o : engine::World::Get().AllObjects()) {
        // Each comparison adds 1 or 0. Counting over all objects finds a leftover copy that the
        // instance pointers would not reveal.
        globals += o.GetComponent<Global>() != nullptr;
        audios += o.GetComponent<AudioManager>() != nullptr;
    }
    EXPECT_EQ(globals, 1);
    EXPECT_EQ(audios, 1);
}

TEST_F(GlobalTest, SaveDataDeleteEmptiesTheStoreButKeepsTheSoundSwitches) {
    game.Store().SetString("presentScene", "scene4");
    game.Store().SetString("status4", "got");
    game.Store().SetInt("positions0", 4);
    game.Store().SetInt("open_cafe", 1);
    game.Store().SetInt("se", 0);
    game.Store().SetInt("bgm", 0);
    game.Store().SetString("ScreenShot0", "picture");
    ASSERT_TRUE(game.Store().Flush());
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global& g = *Global::instance;
    ASSERT_EQ(g.presentScene, "scene4");

    g.SaveDataDelete();
    for (const char* key : {"presentScene", "status4", "positions0", "open_cafe", "se", "bgm", "ScreenShot0"})
        EXPECT_FALSE(game.Store().HasKey(key)) << key;
    EXPECT_EQ(g.presentScene, "park");
    EXPECT_EQ(g.status[4], "");
    EXPECT_EQ(g.positions[0], -1);
    EXPECT_FALSE(g.open_cafe);
    EXPECT_TRUE(GameHarness::Logged(false, "saved data deleted"));
    // The keys have gone from the store, but the audio manager still holds its switches in memory,
    // and from there the next OnSave writes them back as 0.
    EXPECT_FALSE(AudioManager::instance->se);
    EXPECT_FALSE(AudioManager::instance->bgm);

    g.OnSave();
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt("se", -1), 0);
    EXPECT_EQ(disk->GetInt("bgm", -1), 0);
    EXPECT_EQ(disk->GetString("presentScene", ""), "park");
    // The picture, unlike the sound switches, does not return with the next save.
    EXPECT_FALSE(disk->HasKey("ScreenShot0"));
}

TEST_F(GlobalTest, ShiftAndCDeletesTheSavedData) {
    game.Store().SetString("presentScene", "scene2");
    ASSERT_TRUE(game.Store().Flush());
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    // The keys go down between the start of a frame and its frame hooks, as the platform's
    // key events do.
    struct Case {
        bool shift;
        bool deletes;
    } cases[] = {{false, false}, {true, true}};
    // The case that deletes comes last, because it removes the saved game that the other one needs
    // to find intact.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift ? "shift and C" : "C alone");
        engine::Input::BeginFrame();
        engine::Input::SetKey(engine::Key::LeftShift, c.shift);
        engine::Input::SetKey(engine::Key::C, true);
        engine::World::Get().RunFrameHooks();
        // Lets go of the keys, so that neither is still held when the next case begins.
        engine::Input::Reset();
        EXPECT_EQ(game.Store().HasKey("presentScene"), !c.deletes);
        EXPECT_EQ(game.Reread()->HasKey("presentScene"), !c.deletes);
        EXPECT_EQ(Global::instance->presentScene, c.deletes ? "park" : "scene2");
    }
}

// One save writes every key of the save's list, flushed: a new process reads every one back.
TEST_F(GlobalTest, OnSaveWritesEveryGameKey) {
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global& g = *Global::instance;
    const char* statuses[3] = {"", "got", "used"};
    for (int n = 0; n < Items::Count; ++n) g.status[n] = statuses[n % 3];
    // Even slots get numbers of their own, 20 in slot 0 and 22 in slot 2, and odd ones stay empty,
    // so values landing in the wrong slot are noticed.
    for (int n = 0; n < Items::Slots; ++n) g.positions[n] = n % 2 ? -1 : n + 20;
    g.presentScene = "scene4_room2";
    g.hintTiers = "table_box:3";
    for (int i = 0; i < kFlags; ++i) FlagAt(g, i) = i % 2 == 0;
    g.jpn = true;
    AudioManager::instance->se = false;
    AudioManager::instance->bgm = true;
    g.Wheels("Scene2_cafe2Manager.solution", 4) = {1, 2, 3, 4};
    g.OnSave();

    auto disk = game.Reread();
    // Counts the keys checked below. The total must equal the length of SaveGame::Keys(), so a key
    // added to the save without a check here makes the test fail.
    int keys = 0;
    for (int n = 0; n < Items::Count; ++n, ++keys) {
        std::string key = "status" + std::to_string(n);
        EXPECT_TRUE(disk->HasKey(key)) << key;
        // The fallback "absent" tells a missing key from a status that was saved as "".
        EXPECT_EQ(disk->GetString(key, "absent"), statuses[n % 3]) << key;
    }
    for (int n = 0; n < Items::Slots; ++n, ++keys)
        EXPECT_EQ(disk->GetInt("positions" + std::to_string(n), -99), n % 2 ? -1 : n + 20) << n;
    EXPECT_EQ(disk->GetString("presentScene", ""), "scene4_room2");
    EXPECT_EQ(disk->GetString("hintTiers", ""), "table_box:3");
    EXPECT_EQ(disk->GetInt("se", -1), 0);
    EXPECT_EQ(disk->GetInt("bgm", -1), 1);
    // These are presentScene, hintTiers, se and bgm; the 2 added further down are jpn and the
    // version.
    keys += 4;
    for (int i = 0; i < kFlags; ++i, ++keys) EXPECT_EQ(disk->GetInt(kFlagKeys[i], -1), i % 2 == 0 ? 1 : 0) << kFlagKeys[i];
    // The language it was saved in, as the bar's save always kept it, and the format.
    EXPECT_EQ(disk->GetInt("jpn", -1), 1);
    EXPECT_EQ(disk->GetInt(SaveGame::kVersionKey, -1), SaveGame::kVersion);
    keys += 2;
    EXPECT_EQ(keys, static_cast<int>(SaveGame::Keys().size()));
    // The wheels live for the run only.
    EXPECT_FALSE(disk->HasKey("num_answer"));
    EXPECT_FALSE(game.Store().HasUnflushedChanges());
}

// The wheels live for the run: a restart zeroes them, a saved game notwithstanding.
TEST_F(GlobalTest, WheelsAreNotSaved) {
    ASSERT_TRUE(game.Launch("Splash")) << game.Error();
    Global::instance->Wheels("Scene2_cafe2Manager.solution", 4) = {1, 2, 3, 4};
    Global::instance->Wheels("Scene3Manager.gate_solution", 3) = {5, 6, 7};
    Global::instance->Wheels("Scene5_doorManager.solution", 4) = {8, 9, 1, 2};
    // Saving while the wheels are filled gives them every chance to come back, which is what the
    // relaunch then rules out.
    Global::instance->OnSave();
    ASSERT_TRUE(game.Relaunch("Splash")) << game.Error();
    EXPECT_TRUE(Global::instance->wheels.empty());
}

}  // namespace
