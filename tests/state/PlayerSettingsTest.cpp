/*
 * Checks that the highlight, text size and language settings are restored from the store, mended
 * where the stored value is unusable, applied to the platform and written back by the game's save.
 * PlayerSettings is used without an instance, so what one test sets can outlast it. The first test
 * therefore resets the harness before each case, and the second puts the settings back at its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/AppServices.h"
#include "platform/TapHighlight.h"
#include "platform/Text.h"
#include "platform/TextLayout.h"
#include "state/Global.h"
#include "state/PlayerSettings.h"
#include "tests/support/GameHarness.h"

namespace {

using L = PlayerSettings::Language;

// Stored values written by anyone: each restores to something the settings window can show.
TEST(PlayerSettingsTest, RestoreTakesWhatTheStoreHoldsAndMendsTheRest) {
    GameHarness game;
    struct Case {
        int highlight, textSize;
        const char* lang;
        bool wantHighlight;
        int wantSize;
        L wantLang;
    };
    // Only 1 switches the highlight on, and an unknown language falls back to System. A size goes
    // to the nearest of those offered: 112 is 12 away from 100 but 13 from 125, so it becomes 100,
    // while 999 becomes 150.
    const Case cases[] = {
        {1, 125, "ja", true, 125, L::Japanese},
        {0, 150, "en", false, 150, L::English},
        {2, 999, "xx", false, 150, L::System},
        {-1, 0, "", false, 100, L::System},
        {1, 112, "system", true, 100, L::System},
        {1, INT_MIN, "en", true, 100, L::English},  // the distance to the sizes overflowed
        {0, INT_MAX, "ja", false, 150, L::Japanese},
    };
    for (const Case& c : cases) {
        game.Reset();
        game.Store().SetInt("highlight", c.highlight);
        game.Store().SetInt("textsize", c.textSize);
        game.Store().SetString("lang", c.lang);
        PlayerSettings::Restore();
        EXPECT_EQ(PlayerSettings::Highlight(), c.wantHighlight) << c.highlight;
        // The setting and the platform's own switch are checked separately, as restoring has to
        // bring both into line.
        EXPECT_EQ(engine::TapHighlight::Enabled(), c.wantHighlight) << c.highlight;
        EXPECT_EQ(PlayerSettings::TextSize(), c.wantSize) << c.textSize;
        EXPECT_EQ(engine::TextLayout::Scale(), c.wantSize) << c.textSize;
        EXPECT_EQ(PlayerSettings::Lang(), c.wantLang) << c.lang;
    }
    // Nothing stored at all: the defaults.
    game.Reset();
    PlayerSettings::Restore();
    EXPECT_FALSE(PlayerSettings::Highlight());
    EXPECT_EQ(PlayerSettings::TextSize(), 100);
    EXPECT_EQ(PlayerSettings::Lang(), L::System);
}

TEST(PlayerSettingsTest, LanguageTurnsAtOnceAndWritesBack) {
    GameHarness game;
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    PlayerSettings::SetLang(L::Japanese);
    EXPECT_TRUE(engine::Text::Japanese());
    EXPECT_TRUE(Global::instance->jpn);
    PlayerSettings::SetLang(L::English);
    EXPECT_FALSE(engine::Text::Japanese());
    EXPECT_FALSE(Global::instance->jpn);
    PlayerSettings::SetLang(L::System);
    // Compared with the machine's language and not a fixed value, since the test may run on a
    // system set to either.
    EXPECT_EQ(engine::Text::Japanese(), engine::AppServices::SystemLanguageIsJapanese());

    PlayerSettings::SetHighlight(true);
    PlayerSettings::SetTextSize(150);
    PlayerSettings::SetLang(L::Japanese);
    // A new game wipes the store; the next save writes the settings back.
    Global::instance->SaveDataDelete();
    EXPECT_FALSE(game.Store().HasKey("textsize"));
    Global::instance->OnSave();
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt("highlight", -1), 1);
    EXPECT_EQ(disk->GetInt("textsize", -1), 150);
    EXPECT_EQ(disk->GetString("lang", ""), "ja");
    // Back to the defaults, so that tests run later in the same process do not inherit these
    // choices.
    PlayerSettings::SetHighlight(false);
    PlayerSettings::SetTextSize(100);
    PlayerSettings::SetLang(L::System);
}

}  // namespace
