#include <gtest/gtest.h>

#include "inventory/Item.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

// Play scripts read and set the game state through the probe; each line must pass or fail
// as the state says.
TEST(GameStateProbeTest, PlayScriptLinesSeeAndSetTheGameState) {
    GameHarness game;
    game.Store().SetInt("positions3", 7);
    game.Store().SetString("status7", "got");
    game.Store().SetInt("positions5", 9);
    game.Store().SetString("status9", "got");
    ASSERT_TRUE(game.Store().Flush());
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    struct Line {
        const char* text;
        bool passes;
    } lines[] = {
        {"expect location park", true},
        {"expect location scene2", false},
        {"expect slot 3 7", true},
        {"expect slot 4 7", false},
        {"expect slot 10 -1", false},
        {"expect status 7 got", true},
        {"expect status 8 none", true},
        {"expect status 36 none", false},
        {"expect selected -1", true},
        {"select 7", true},
        {"expect selected 7", true},
        {"select 8", false},  // not in the bar
        {"view 7", true},     // already selected: one tap opens it
        {"expect selected -1", true},
        {"view 9", true},     // two taps
        {"expect selected -1", true},
        {"expect flag switch_on false", true},
        {"set flag switch_on true", true},
        {"expect flag switch_on true", true},
        {"expect flag switchi_on true", false},  // flags go by field name
        {"set flag nonsense true", false},
        {"set status 12 used", true},
        {"expect status 12 used", true},
        {"set status 36 used", false},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(game.Run(l.text), l.passes) << l.text << ": " << game.Error();
    }
    EXPECT_EQ(Item::Find()->about.Get()->source, "about/Item9.yaml");
    // Setting through the probe saves, as the handlers it stands in for do.
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt("switchi_on", -1), 1);
    EXPECT_EQ(disk->GetString("status12", ""), "used");
}

}  // namespace
