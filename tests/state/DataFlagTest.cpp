// Flags the data declares: saved under their own keys after the code's, read back, named in
// conditions; a save made before they existed still loads.
#include "state/DataFlag.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "state/Global.h"
#include "state/SaveGame.h"
#include "state/StateCondition.h"
#include "tests/support/DataCopy.h"
#include "tests/support/GameHarness.h"

namespace {

class DataFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.Write("flags.yaml", "name: flags\nchildren:\n  - name: open_shedbox\n    DataFlag: {}\n"
                                  "  - name: lamp_lit\n    DataFlag: {key: shed_lamp}\n");
        previous_ = engine::Resources::DataRoot();
        engine::Resources::SetDataRoot(data_.Root());
    }
    void TearDown() override { engine::Resources::SetDataRoot(previous_); }

    GameHarness game;  // boots first: its boot sets the data root once
    DataCopy data_;
    std::string previous_;
};

TEST_F(DataFlagTest, AreSavedUnderTheirKeysAfterTheCodesFlagsAndReadBack) {
    // The golden list's mechanism sees them: the data's keys follow the code's flags.
    std::vector<std::string> keys = SaveGame::Keys();
    auto at = std::find(keys.begin(), keys.end(), "from_end2");
    ASSERT_NE(at, keys.end());
    ASSERT_GE(keys.end() - at, 3);
    EXPECT_EQ(*(at + 1), "open_shedbox");
    EXPECT_EQ(*(at + 2), "shed_lamp");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "lamp_lit"), 0);

    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    Global& g = *Global::instance;
    ASSERT_NE(g.FlagByName("lamp_lit"), nullptr);
    EXPECT_EQ(g.FlagByName("shed_lamp"), nullptr);
    *g.FlagByName("lamp_lit") = true;
    g.OnSave();
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt("shed_lamp", -1), 1);
    EXPECT_EQ(disk->GetInt("open_shedbox", -1), 0);

    ASSERT_TRUE(game.Run("restart")) << game.Error();
    ASSERT_TRUE(game.Run("expect flag lamp_lit true")) << game.Error();
    ASSERT_TRUE(game.Run("expect flag open_shedbox false")) << game.Error();
    StateCondition lit, shut;
    std::string error;
    ASSERT_TRUE(lit.Parse("flag:lamp_lit !flag:open_shedbox", error)) << error;
    EXPECT_TRUE(lit.Holds());
    ASSERT_TRUE(shut.Parse("flag:open_shedbox | !flag:lamp_lit", error)) << error;
    EXPECT_FALSE(shut.Holds());
    EXPECT_FALSE(shut.Parse("flag:shed_lamp", error)) << "a key is no name";
    EXPECT_NE(error.find("no flag shed_lamp is declared"), std::string::npos) << error;
}

// A save from before the data declared a flag has no key for it: the flag is unset, the
// rest loads whole and nothing is reported.
TEST_F(DataFlagTest, ASaveWithoutTheirKeysLoadsWithThemUnset) {
    engine::PreferenceStore& s = game.Store();
    for (const auto& f : Global::Flags()) s.SetInt(f.key, 0);
    s.SetInt("open_cafe", 1);
    s.SetString("presentScene", "scene2");
    s.SetString("status0", "used");
    s.SetInt(SaveGame::kVersionKey, SaveGame::kVersion);
    ASSERT_TRUE(s.Flush());
    ASSERT_TRUE(game.Launch("TitleScene")) << game.Error();
    const Global& g = *Global::instance;
    EXPECT_TRUE(g.open_cafe);
    EXPECT_EQ(g.presentScene, "scene2");
    EXPECT_FALSE(g.FlagValue("open_shedbox"));
    EXPECT_FALSE(g.FlagValue("lamp_lit"));
    for (const auto& line : engine::Log::Recent()) EXPECT_FALSE(line.error) << line.text;
    EXPECT_TRUE(DataFlag::Problems().empty());
}

}  // namespace
