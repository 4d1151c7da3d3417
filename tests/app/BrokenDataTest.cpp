// Broken data files, one at a time in a copy of the data: the checker names the file (and
// the object) and the game, launched on the same data, neither crashes nor hangs, says the
// same, and keeps the player where they can go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DataCopy.h"

namespace {

// Thirty levels, each child list naming the level below twice: 2^30 objects once expanded.
std::string DoubledAliases() {
    std::string s = "name: park\nchildren:\n  - &a0 {name: o}\n";
    for (int i = 1; i <= 30; ++i)
        s += "  - &a" + std::to_string(i) + " {name: o, children: [*a" + std::to_string(i - 1) + ", *a" +
             std::to_string(i - 1) + "]}\n";
    return s;
}

std::string Svg(int rects) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1500\">\n";
    for (int i = 0; i < rects; ++i)
        s += "<rect x=\"" + std::to_string(i % 1080) + "\" y=\"" + std::to_string(i % 1500) +
             "\" width=\"3\" height=\"3\" fill=\"#123456\"/>\n";
    return s + "</svg>\n";
}

// Within the element count, costly to draw: full-size translucent layers, or long polygons.
std::string CostlySvg(bool polygons) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1500\">\n";
    for (int i = 0; i < (polygons ? 40 : 4990); ++i) {
        if (!polygons) {
            s += "<rect width=\"1080\" height=\"1500\" fill=\"#12345608\"/>\n";
            continue;
        }
        s += "<polygon fill=\"#123456\" points=\"";
        for (int p = 0; p < 3000; ++p) s += std::to_string((p * 37 + i) % 1080) + "," + std::to_string((p * 53) % 1500) + " ";
        s += "\"/>\n";
    }
    return s + "</svg>\n";
}

const char* const kNewGame = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
screenshot /dev/null
)";

// A hint press whose screen cannot be built keeps the game screen, which still plays.
const char* const kHintPress = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
tap HintbuttonManager.Onclick_hintbutton
frames 3
expect screen GameScene
tap MoveMethod.Gotoscene2
expect location scene2
)";

// A new game's first move, to the market.
const std::string kMarketWalk = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
tap PremisePanel.OnDismiss
tap MoveMethod.Gotoscene2
frames 3
)";
// The market refused: the player stays in the park and can go on.
const std::string kToTheMarket = kMarketWalk + "expect location park\n";
// The market built, whatever its data says of hiding it.
const std::string kIntoTheMarket = kMarketWalk + "expect location scene2\n";

TEST(BrokenData, EachIsNamedByTheCheckerAndSurvivedByTheGame) {
    struct Case {
        const char* name;
        std::function<bool(const DataCopy&)> breakIt;
        const char* problem;  // what the checker and the game must both say
        std::string script;    // what the game plays on the broken data
        int exitCode;         // of that play
    };
    const Case cases[] = {
        // Faults the checker let through: each now names the file and the object, and the
        // place, refused at launch, says the same while the park plays on.
        {"a StateShow with more conditions than objects",
         [](const DataCopy& d) {
             return d.Rewrite("GameScenes/scene2.yaml", "when: [\"!found:0\"]}", "when: [\"!found:0\", \"found:1\"]}");
         },
         "GameScenes/scene2.yaml: object 'scene2': StateShow: objects and when differ in length", kToTheMarket, 0},
        {"a StateShow with an empty condition",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "when: [\"!found:0\"]}", "when: [\" \"]}"); },
         "GameScenes/scene2.yaml: object 'scene2': StateShow: condition 1 is empty", kToTheMarket, 0},
        {"a StateShow that hides its own place",
         [](const DataCopy& d) {
             return d.Rewrite("GameScenes/scene2.yaml", "StateShow: {objects: [stall_carrot], when: [\"!found:0\"]}",
                              "StateShow: {objects: [scene2], when: [\"found:0\"]}");
         },
         "StateShow objects[0] 'scene2' holds the StateShow itself", kIntoTheMarket, 0},
        {"a condition naming item 99",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "when: [\"!found:0\"]}", "when: [\"!found:99\"]}"); },
         "GameScenes/scene2.yaml: object 'scene2': StateShow: bad state condition term '!found:99'", kToTheMarket, 0},
        {"a text with no Japanese",
         [](const DataCopy& d) {
             return d.Rewrite("GameScenes/scene2.yaml", ", ja: \"八百屋の屋台。にんじんがひとつ残っている。\"", "");
         },
         "object 'scene2/up_shop/picture/caption': Text: the text \"The greengrocer's stall. One carrot is l\" has no 'ja'",
         kToTheMarket, 0},
        {"a caption alternative with no Japanese",
         [](const DataCopy& d) { return d.Rewrite("GameScenes/scene2.yaml", "ja: [\"八百屋の屋台。木箱はもう空っぽだ。\"]", "ja: [\"\"]"); },
         "StateCaption: alternative 1: the text \"The greengrocer's stall. The crates are \" has no 'ja'", kToTheMarket, 0},
        {"a text that is not UTF-8",
         [](const DataCopy& d) {
             return d.Rewrite("GameScenes/scene2.yaml", "One carrot is left.", "One carrot is left.\xC3\x28");
         },
         "Text: the text is not valid UTF-8", kToTheMarket, 0},
        {"a picture of thousands of full-size translucent layers",
         [](const DataCopy& d) {
             d.Write("sprites/locations/park/bg.svg", CostlySvg(false));
             return true;
         },
         "too costly to draw", kNewGame, 0},
        {"a picture of long polygons",
         [](const DataCopy& d) {
             d.Write("sprites/locations/park/bg.svg", CostlySvg(true));
             return true;
         },
         "too costly to draw", kNewGame, 0},
        {"a template whose children alias itself",
         [](const DataCopy& d) {
             d.Write("GameScenes/park.yaml", "&park\nname: park\nchildren: [*park]\n");
             return true;
         },
         "GameScenes/park.yaml: nested deeper than 64 levels", kNewGame, 0},
        {"thirty levels of doubled aliases",
         [](const DataCopy& d) {
             d.Write("GameScenes/park.yaml", DoubledAliases());
             return true;
         },
         "GameScenes/park.yaml: more than 100000 values", kNewGame, 0},
        {"a screen file that is a directory",
         [](const DataCopy& d) {
             std::filesystem::remove(d.Path("screens/HintOkScene.yaml"));
             return std::filesystem::create_directory(d.Path("screens/HintOkScene.yaml"));
         },
         "screens/HintOkScene.yaml: not a file", kHintPress, 0},
        {"a missing screen",
         [](const DataCopy& d) { return std::filesystem::remove(d.Path("screens/HintOkScene.yaml")); },
         "screens/HintOkScene.yaml", kHintPress, 0},
        {"a 10 MB picture",
         [](const DataCopy& d) {
             d.Write("sprites/locations/park/bg.svg", Svg(140000));
             return true;
         },
         "\"sprites/locations/park/bg.svg\" cannot be loaded: too large", kNewGame, 0},
        {"a picture of too many elements",
         [](const DataCopy& d) {
             d.Write("sprites/locations/park/bg.svg", Svg(6000));
             return true;
         },
         "\"sprites/locations/park/bg.svg\" cannot be loaded: too complex to draw", kNewGame, 0},
        {"broken settings",
         [](const DataCopy& d) { return d.Rewrite("settings.yaml", "firstScreen: Splash", "firstScreen: [Splash"); },
         "settings.yaml: line", "launch\n", 1},
        {"a missing first screen",
         [](const DataCopy& d) { return d.Rewrite("settings.yaml", "firstScreen: Splash", "firstScreen: Nowhere"); },
         "screens/Nowhere.yaml", "launch\n", 1},
        {"too few sound effects",
         [](const DataCopy& d) {
             return d.Rewrite("screens/TitleScene.yaml", ", sounds/se5.wav]", "]");
         },
         "screens/TitleScene.yaml: object 'AudioManager': AudioManager: clip needs 6 sound effects",
         "launch\nwait-screen TitleScene 8\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataCopy data;
        ASSERT_TRUE(c.breakIt(data));
        std::string checked;
        EXPECT_EQ(data.Game("--check-data", checked), 1) << checked;
        EXPECT_NE(checked.find(c.problem), std::string::npos) << checked;
        std::string played;
        EXPECT_EQ(data.Play(c.script, played), c.exitCode) << played;
        EXPECT_NE(played.find(c.problem), std::string::npos) << played;
    }
}

// Words that fit their label's box at the usual text size but not at the largest: the
// checker lays out a caption's other cases too, not only the label's own words. A label
// whose box is fixed by its art never shrinks below its own size, so there the same words
// fail at once.
TEST(BrokenData, ACaptionCaseThatOverflowsAtTheLargestTextSizeIsNamed) {
    auto repeated = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string where = "GameScenes/scene2.yaml: object 'scene2/up_shop/picture/caption': ";
    const std::pair<std::string, std::string> freeBox = {"\"#2B2B3A\", fixedBox: true}", "\"#2B2B3A\"}"};
    const std::pair<std::string, std::string> longCase = {
        "text: [\"The greengrocer's stall. The crates are empty now.\"]",
        "text: [\"" + repeated("The crates are empty now. ", 14) + "\"]"};
    const std::string longCaseNamed = where + "caption alternative 1 \"The crates are empty now. The crates are...\" "
                                              "overflows its box of 860 x 114 px at ";
    struct Case {
        std::vector<std::pair<std::string, std::string>> rewrites;
        std::string problem;
    } cases[] = {
        {{freeBox, longCase}, longCaseNamed + "150 % text size"},
        {{freeBox,
          {"ja: [\"八百屋の屋台。木箱はもう空っぽだ。\"]", "ja: [\"" + repeated("木箱はもう空っぽだ。", 18) + "\"]"}},
         where + "caption alternative 1's Japanese \"" + repeated("木箱はもう空っぽだ。", 4) +
             "...\" overflows its box of 860 x 114 px at 150 % text size"},
        {{longCase}, longCaseNamed + "100 % text size"},
    };
    for (const Case& c : cases) {
        DataCopy data;
        for (const auto& [from, to] : c.rewrites) ASSERT_TRUE(data.Rewrite("GameScenes/scene2.yaml", from, to)) << from;
        std::string out;
        EXPECT_EQ(data.Game("--check-data", out), 1) << out;
        EXPECT_NE(out.find(c.problem), std::string::npos) << c.problem << "\nin:\n" << out;
        EXPECT_NE(out.find("data check: 1 problem\n"), std::string::npos) << out;
    }
}

// What code refers to by name: every screen it moves to and every item's view.
TEST(BrokenData, TheCheckerRequiresWhatCodeRefersTo) {
    DataCopy data;
    for (const char* file : {"screens/HintScene.yaml", "screens/EndScene.yaml", "about/Item12.yaml"})
        ASSERT_TRUE(std::filesystem::remove(data.Path(file))) << file;
    std::string out;
    EXPECT_EQ(data.Game("--check-data", out), 1) << out;
    for (const char* problem : {"screens/HintScene.yaml: missing", "screens/EndScene.yaml: missing",
                                "about/Item12.yaml: item view missing"})
        EXPECT_NE(out.find(problem), std::string::npos) << problem << "\nin:\n" << out;
}

}  // namespace
