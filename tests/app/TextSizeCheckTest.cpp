// Authored text sizes the layout cannot take are the checker's to refuse, naming the file and
// the object; the bounds themselves pass.
#include <gtest/gtest.h>

#include <string>

#include "app/TextSizeCheck.h"
#include "tests/support/DataCopy.h"

namespace {

TEST(TextSizeCheck, SizesOutsideTheBoundsAreProblems) {
    struct Case {
        std::string size;
        bool refused;
    } cases[] = {
        {"2147483647", true},  // overflowed the layout
        {"100000", true},      // asked for a raster of hundreds of gigabytes
        {"0", true},
        {"-5", true},
        {std::to_string(app::kMaxTextSize), false},
        {std::to_string(app::kMinTextSize), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        DataCopy data;
        // A box the bounds fit in at every text size, so that only the size itself is judged.
        const std::string rect = c.refused ? "[10, 30, 156, 190]" : "[10, 30, 1000, 1200]";
        ASSERT_TRUE(data.Rewrite("GameScenes/scene3.yaml",
                                 "              - name: num0\n                rect: [10, 30, 156, 190]\n"
                                 "                text: {text: \"0\", size: 140,",
                                 "              - name: num0\n                rect: " + rect + "\n"
                                 "                text: {text: \"0\", size: " + c.size + ","));
        std::string out;
        const int code = data.Game("--check-data", out);
        const std::string problem = "GameScenes/scene3.yaml: object '";
        const bool named = out.find(problem) != std::string::npos && out.find("num0': text size " + c.size) != std::string::npos;
        EXPECT_EQ(named, c.refused) << out;
        if (c.refused) EXPECT_EQ(code, 1) << out;
        else EXPECT_EQ(code, 0) << out;
    }
}

}  // namespace
