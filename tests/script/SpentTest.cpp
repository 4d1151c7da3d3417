// A close-up with nothing left in it stays shut and says so; its condition is data, so a
// wrong one is a checker problem naming the file and the object.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataCopy.h"
#include "tests/support/GameHarness.h"

namespace {

TEST(Spent, TheRideOpensUntilItsCardIsFoundThenSaysNothingIsLeft) {
    GameHarness h;
    ASSERT_TRUE(h.StartAt("park")) << h.Error();
    for (const char* line : {"tap Panels.Open up_car", "expect shown up_car", "tap Panels.Close up_car",
                             "set status 22 got", "tap Panels.Open up_car", "frames 1", "expect hidden up_car",
                             "expect shown feedback/line/emptied",
                             // the old binding of the same button taps it through the same gate
                             "tap ParkManager.CarButton", "expect hidden up_car"})
        ASSERT_TRUE(h.Run(line)) << line << ": " << h.Error();
}

TEST(Spent, EveryWrongGateIsNamed) {
    const char* park = "GameScenes/park.yaml";
    DataCopy::ExpectNamed({
        {"an item that does not exist", park, "\"found:22\"", "\"found:99\"",
         "GameScenes/park.yaml: object 'park/CarButton': Spent: when: bad state condition term 'found:99'"},
        {"an empty condition, which would keep it shut for good", park, "\"found:22\"", "\"\"",
         "GameScenes/park.yaml: object 'park/CarButton': Spent: when: the condition is empty"},
        {"beside a button that opens nothing", park, "button: Panels.Open up_car\n", "button: ParkManager.UseItem\n",
         "GameScenes/park.yaml: object 'park/CarButton': a Spent without a Panels.Open button"},
    });
}

}  // namespace
