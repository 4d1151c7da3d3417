// The item-use check on a copy of the data with a planted hotspot that answers nothing, along a
// short walkthrough that ends at the square with the carrot in the bar: it is found where the
// walkthrough stands, and next door only by the check that walks on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DataCopy.h"

namespace {

const char* const kToTheCarrot = R"(launch
wait-screen TitleScene
tap TitleManager.PushStartButton
wait-screen GameScene
tap PremisePanel.OnDismiss
tap MoveMethod.Gotoscene2
tap Scene2Manager.ShopButton
tap Scene2Manager.OnGetItem0
tap About.OnClose
tap Scene2Manager.Close_upshop
)";

// A hotspot in the sky over the place, clear of its other buttons, that does nothing whatever
// is selected: it closes a close-up that is not open.
std::string Silent(const std::string& panel) {
    return "  - {name: planted, rect: [420, 120, 240, 200], button: Panels.Close " + panel + "}\n";
}

// The place's last list is its children: the plant goes on top of them.
void PlantIn(const DataCopy& data, const std::string& relative, const std::string& panel) {
    std::ifstream in(data.Path(relative));
    std::stringstream text;
    text << in.rdbuf();
    data.Write(relative, text.str() + Silent(panel));
}

struct Plant {
    const char* place;
    const char* panel;  // a close-up of the place, shut
    bool foundWhereItStands;
};

TEST(ItemUseCheck, FindsASilentHotspotWhereThePlayerStandsOrCanWalkTo) {
    {
        DataCopy data;
        data.Write("../walk.play", kToTheCarrot);
        std::string out;
        EXPECT_EQ(data.Game("--check-item-uses --everywhere --walkthrough '" + data.Path("../walk.play") + "'", out), 0)
            << out;
    }
    const Plant plants[] = {{"scene2", "up_shop", true}, {"park", "up_navi", false}};
    for (const Plant& plant : plants) {
        DataCopy data;
        std::string walkthrough = data.Path("../walk.play");
        data.Write("../walk.play", kToTheCarrot);
        PlantIn(data, std::string("GameScenes/") + plant.place + ".yaml", plant.panel);
        const std::string finding = std::string(plant.place) + ": item 0 on Panels.Close " + plant.panel + " (";
        std::string here, everywhere;
        int hereCode = data.Game("--check-item-uses --walkthrough '" + walkthrough + "'", here);
        int everywhereCode = data.Game("--check-item-uses --everywhere --walkthrough '" + walkthrough + "'", everywhere);
        // Each run got through the walkthrough and to its count.
        ASSERT_NE(here.find("item uses: "), std::string::npos) << here;
        ASSERT_NE(everywhere.find("item uses: "), std::string::npos) << everywhere;
        EXPECT_EQ(hereCode, plant.foundWhereItStands ? 1 : 0) << plant.place << "\n" << here;
        EXPECT_EQ(here.find(finding) != std::string::npos, plant.foundWhereItStands) << here;
        EXPECT_EQ(everywhereCode, 1) << plant.place << "\n" << everywhere;
        EXPECT_NE(everywhere.find(finding), std::string::npos) << everywhere;
    }
}

}  // namespace
