/*
 * Checks the save code, a text that carries a game from one store to another: Make writes it from
 * one store and Enter reads it into the other. Enter has to take over the whole game or leave the
 * target exactly as it was, and each refusal has its own Result. Sign builds codes by hand, with a
 * correct checksum, so that older, newer or malformed payloads reach the checks that come after
 * it.
 */
#include "state/SaveCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/PreferenceStore.h"
#include "state/SaveGame.h"

namespace {
using engine::PreferenceStore;
using Result = SaveCode::Result;

// Flattens a store for comparison. The prefix keeps kinds apart, so the number 1 becomes "i1" and
// the text "1" becomes "s1"; the map makes the order of the keys irrelevant.
std::map<std::string, std::string> Contents(const PreferenceStore& s) {
    std::map<std::string, std::string> out;
    for (const auto& key : s.Keys())
        out[key] = s.KindOf(key) == PreferenceStore::Kind::Int ? "i" + std::to_string(s.GetInt(key, 0)) : "s" + s.GetString(key, "");
    return out;
}

// What a code carries, signed as the game signs it.
std::string Sign(const std::string& payload) {
    std::string bytes = payload;
    const uint32_t crc = SaveCode::Checksum(payload);
    // The checksum follows the payload as four bytes, highest first: 0xCBF43926 is appended as CB,
    // F4, 39, 26.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
    return engine::Base64::Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class SaveCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        from.OpenInMemory();
        to.OpenInMemory();
        // A game well under way, with its settings and one photograph.
        for (int n = 0; n < 36; ++n) from.SetString("status" + std::to_string(n), n < 4 ? "used" : n == 7 ? "got" : "");
        for (int n = 0; n < 10; ++n) from.SetInt("positions" + std::to_string(n), n == 2 ? 7 : -1);
        from.SetString("presentScene", "scene3_bar1");
        from.SetInt("open_cafe", 1);
        from.SetInt("switchi_on", 1);
        from.SetInt("open_table", 0);
        from.SetInt("textsize", 150);
        from.SetString("lang", "ja");
        from.SetString("ScreenShot1", "photo");
        // Elsewhere, another game and other settings.
        to.SetString("presentScene", "scene5_room1");
        to.SetString("status20", "got");
        to.SetInt("positions0", 20);
        to.SetInt("bell_ok", 1);
        to.SetInt("textsize", 100);
        to.SetString("ScreenShot0", "theirs");
    }
    PreferenceStore from, to;
};

TEST_F(SaveCodeTest, ACodeCarriesTheWholeProgressAndTheSettingsOnlyWhenAsked) {
    const std::string code = SaveCode::Make(from, {});
    EXPECT_LT(code.size(), 400u);  // a mid-game save is a few hundred characters
    ASSERT_EQ(SaveCode::Enter(code, to), Result::Entered);
    EXPECT_EQ(to.GetString("presentScene", ""), "scene3_bar1");
    EXPECT_EQ(to.GetString("status2", ""), "used");
    EXPECT_EQ(to.GetString("status7", ""), "got");
    // The source does hold this key, but as "", just as it holds positions0 as -1. Such default
    // values do not arrive as keys, so the target's own entries must simply be gone.
    EXPECT_FALSE(to.HasKey("status20"));  // the old game went whole
    EXPECT_EQ(to.GetInt("positions2", -9), 7);
    EXPECT_FALSE(to.HasKey("positions0"));
    EXPECT_EQ(to.GetInt("open_cafe", 0), 1);
    EXPECT_EQ(to.GetInt("switchi_on", 0), 1);
    EXPECT_FALSE(to.HasKey("bell_ok"));
    EXPECT_EQ(to.GetInt(SaveGame::kVersionKey, -1), SaveGame::kVersion);
    EXPECT_EQ(to.GetInt("textsize", 0), 100);  // the settings and the album stay
    EXPECT_EQ(to.GetString("ScreenShot0", ""), "theirs");

    // The first code asked for neither settings nor photographs; this one asks for both.
    ASSERT_EQ(SaveCode::Enter(SaveCode::Make(from, {true, true}), to), Result::Entered);
    EXPECT_EQ(to.GetInt("textsize", 0), 150);
    EXPECT_EQ(to.GetString("lang", ""), "ja");
    EXPECT_EQ(to.GetString("ScreenShot1", ""), "photo");
    // The album is replaced and not merged: a photograph only the target had goes.
    EXPECT_FALSE(to.HasKey("ScreenShot0"));

    // Broken over lines and indented by a mail program, it still enters.
    std::string wrapped;
    for (size_t i = 0; i < code.size(); i += 40) wrapped += "  " + code.substr(i, 40) + "\r\n";
    EXPECT_EQ(SaveCode::Enter(wrapped, to), Result::Entered);
}

TEST_F(SaveCodeTest, ADamagedOrForeignCodeIsRefusedAndChangesNothing) {
    const std::string code = SaveCode::Make(from, {});
    std::string flipped = code;
    // Always a different character, and still one of the Base64 alphabet, so the text decodes and
    // it is left to the checksum to notice the change.
    flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
    const std::string v = std::to_string(SaveGame::kVersion + 1);
    // The signed payloads have a correct checksum and fail later. An entry is a kind letter, key,
    // length and value, so "sstatus3:99:got" promises 99 characters where 3 follow. The payload
    // with only a text size is well formed but holds no game.
    struct Case {
        const char* name;
        std::string code;
        Result result;
    } cases[] = {
        {"empty", " \n", Result::Empty},
        {"one character changed", flipped, Result::Damaged},
        {"cut short", code.substr(0, code.size() - 8), Result::Damaged},
        {"not Base64", "this is not a save code", Result::Damaged},
        {"valid check, broken inside", Sign("v1;sstatus3:99:got"), Result::Damaged},
        {"no version", Sign("sstatus3:3:got"), Result::Damaged},
        {"a newer version", Sign("v" + v + ";spresentScene:4:park"), Result::NewerVersion},
        {"settings only", Sign("v1;itextsize:3:125"), Result::NoProgress},
        {"too long", std::string(SaveCode::kMaxLength + 4, 'A'), Result::Damaged},
    };
    const auto before = Contents(to);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveCode::Enter(c.code, to), c.result);
        // The target is unchanged after each refusal, which is also why the cases can share it.
        EXPECT_EQ(Contents(to), before);
    }
}

// A code of the first format (before the hints' tiers) enters and is brought up to date.
TEST_F(SaveCodeTest, AnOlderVersionsCodeEntersThroughTheMigrations) {
    // Entries follow each other without a separator. The length 6 ends the first value after
    // "scene2", and the next character, s, already begins the entry for status0.
    ASSERT_EQ(SaveCode::Enter(Sign("v1;spresentScene:6:scene2sstatus0:4:usediopen_cafe:1:1"), to), Result::Entered);
    EXPECT_EQ(to.GetString("presentScene", ""), "scene2");
    EXPECT_EQ(to.GetString("status0", ""), "used");
    EXPECT_EQ(to.GetInt("open_cafe", 0), 1);
    EXPECT_EQ(to.GetInt(SaveGame::kVersionKey, -1), SaveGame::kVersion);
}

// This is the standard check value of CRC-32 for these nine digits. Another variant of the
// checksum would make codes already handed out count as damaged.
TEST(SaveCodeChecksum, IsTheCommonCrc32) { EXPECT_EQ(SaveCode::Checksum("123456789"), 0xCBF43926u); }

}  // namespace
