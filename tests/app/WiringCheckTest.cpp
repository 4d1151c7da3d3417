// Wiring faults a newcomer makes: each is a checker problem naming the file, the object
// and the name.
#include "app/WiringCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Resources.h"
#include "tests/support/DataCopy.h"

namespace {

TEST(WiringCheck, UnsetReferencesAndButtonsWithoutTheirScriptAreProblems) {
    DataCopy data;
    ASSERT_TRUE(data.Rewrite("GameScenes/park.yaml", "  up_navi: up_navi\n", ""));
    ASSERT_TRUE(data.Rewrite("about/Item0.yaml", "button: About.OnClose", "button: ParkManager.UseItem"));
    std::string out;
    EXPECT_EQ(data.Game("--check-data", out), 1) << out;
    for (const char* problem :
         {"GameScenes/park.yaml: object 'park': ParkManager.up_navi is not set",
          "about/Item0.yaml: object 'item0_view/panel/close': binding \"ParkManager.UseItem\": no ParkManager in "
          "this template or on the game screen"})
        EXPECT_NE(out.find(problem), std::string::npos) << problem << "\nin:\n" << out;
    EXPECT_NE(out.find("data check: 2 problems"), std::string::npos) << out;
}

struct First : engine::Component {};
struct Second : engine::Component {};

// The later registration would silently replace the earlier, by link order.
TEST(WiringCheck, ANameTwoClassesRegisterIsAProblem) {
    engine::Script<First>("WiringTwin").Register();
    engine::Script<Second>("WiringTwin").Register();
    engine::Script<First>("WiringSame").Register();
    engine::Script<First>("WiringSame").Register();  // the same class again replaces, as tests do
    std::vector<std::string> problems;
    app::CheckWiring(problems);
    ASSERT_EQ(problems.size(), 1u) << problems.front();
    EXPECT_EQ(problems[0],
              "script name 'WiringTwin' is registered by two classes, in tests/app/WiringCheckTest.cpp and in "
              "tests/app/WiringCheckTest.cpp; the later silently replaces the earlier");
}

}  // namespace
