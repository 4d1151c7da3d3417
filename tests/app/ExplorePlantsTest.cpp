// Faults planted one at a time in a copy of the data (or in the start's own lines), each
// explored from late in the walkthrough: every one must come out as its own finding, with a
// non-zero exit, where the shipped data gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Explorer.h"
#include "app/GameStateProbe.h"
#include "hints/HintBook.h"
#include "tests/support/DataCopy.h"

namespace {

const std::string kWalkthrough = std::string(GAME_SOURCE_ROOT) + "/tests/play/walkthrough.play";

struct Plant {
    const char* name;
    const char* file;  // "" for a plant in the start's lines
    const char* from;
    const char* to;
    std::vector<const char*> findings;  // what the explorer must print
    const char* file2 = "";             // a second change, where the plant needs one
    const char* from2 = "";
    const char* to2 = "";
    const char* args = "";              // more of the explorer's arguments
    const char* absent = "";            // what the explorer must not print
};

void PrintTo(const Plant& p, std::ostream* os) { *os << p.name; }

class ExplorePlants : public ::testing::TestWithParam<Plant> {};

// From the mansion's last puzzle on: the bells, Quova, both endings.
std::string Explore(const DataCopy& data, const std::string& start, const std::string& args, std::string& out, int& code) {
    std::string report = data.Path("../report.json");
    code = data.Game("--explore --jobs 2 --start '" + start + "' --report '" + report + "' " + args, out);
    std::ifstream in(report);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_P(ExplorePlants, IsReportedWithItsOwnFinding) {
    const Plant& p = GetParam();
    DataCopy data;
    std::string start = kWalkthrough + ":870";
    if (p.file[0]) {
        ASSERT_TRUE(data.Rewrite(p.file, p.from, p.to)) << p.file << " has no " << p.from;
        if (p.file2[0]) {
            ASSERT_TRUE(data.Rewrite(p.file2, p.from2, p.to2)) << p.file2 << " has no " << p.from2;
        }
    } else {
        // The start's own lines: the walkthrough up to there, then the plant.
        std::ifstream in(kWalkthrough);
        std::string text, line;
        for (int n = 1; n <= 870 && std::getline(in, line); ++n) text += line + "\n";
        data.Write("../start.play", text + p.to);
        start = data.Path("../start.play");
    }
    std::string out;
    int code = 0;
    std::string report = Explore(data, start, p.args, out, code);
    for (const char* f : p.findings) EXPECT_NE(out.find(f), std::string::npos) << f << "\nin:\n" << out;
    if (p.absent[0]) {
        EXPECT_EQ(out.find(p.absent), std::string::npos) << out;
    }
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(report.find("\"states\": "), std::string::npos) << report;
}

const Plant kPlants[] = {
    {"LostSecondEnding", "GameScenes/scene2_iceend.yaml", "            button: Scene2_iceendManager.EndsceneButton\n", "",
     {"ending end2: no state reaches it"}, "", "", "", "", "states that have lost end2: 0\n"},
    {"HintOneStepLate", "hints/cards.yaml", "      done_when: \"flag:bell_ok\"\n      shown_when: \"found:33\"",
     "      done_when: \"flag:quovacom_go\"\n      shown_when: \"found:33\"", {"goes only with hint"}},
    {"ElevenHeldItems", "", "",
     "set status 0 got\nset status 1 got\nset status 2 got\nset status 3 got\nset status 4 got\nset status 5 got\n"
     "set status 6 got\nset status 7 got\nset status 8 got\nset status 9 got\nset status 10 got\n",
     // The start alone: eleven more items to play with would be millions of states.
     {"max held: 12 of 10 slots", "more items held than the bar has slots"}, "", "", "", "--max-states 1"},
    // A wiped rule is the checker's, and the explorer's game error: not a permanent hint.
    {"WipedHintRule", "hints/cards.yaml", "      done_when: \"flag:bell_ok\"\n      shown_when: \"found:33\"",
     "      done_when: \"\"\n      shown_when: \"found:33\"", {"game error", "done_when is empty"}},
    {"UnsolvableLock", "GameScenes/scene5_room1.yaml", "bell_solution: [aka, ao, ao, kuro, aka, ao, kuro]",
     "bell_solution: [aka, ao, ao, kuro, aka, ao, shiro]",
     {"unsolvable lock Scene5_room1Manager.bell_solution (GameScenes/scene5_room1.yaml, object 'scene5_room1', field "
      "bell_solution): solution entry \"shiro\" is not one of the lock's inputs"}},
    // The bell plate's clue moved to an object no tap ever shows.
    {"UnreachableClue", "GameScenes/scene5_room1.yaml", "GameScenes/scene5_room4:plate", "GameScenes/scene5_room4:plate_back",
     {"lock Scene5_room1Manager.bell_solution: no state shows its clue (GameScenes/scene5_room4:plate_back)",
      "lock Scene5_room1Manager.bell_solution can be needed before its clue is seen"},
     "GameScenes/scene5_room4.yaml", "          - name: plate\n",
     "          - name: plate_back\n            active: false\n          - name: plate\n"},
};

// A hint screen that keeps the bells' card once they have rung: no data says so, so the plant
// is in the code, the probe the explorer's workers read the screen through.
class KeepsTheBellsCard : public GameStateProbe {
public:
    std::vector<int> HintsListed() override {
        std::vector<int> listed = GameStateProbe::HintsListed();
        const HintBook& book = HintBook::Current();
        for (int n = 1; n <= book.Count(); ++n) {
            const std::string& object = book.Find(n)->object;
            bool bells = object.size() >= 5 && object.compare(object.size() - 5, 5, "bells") == 0;
            if (bells && book.Reached(n) && std::find(listed.begin(), listed.end(), n) == listed.end()) listed.push_back(n);
        }
        return listed;
    }
};

// The explorer run in this process with the probe its workers read the game through.
std::string ExploreWith(app::GameProbe& probe, int& code) {
    app::GameProbe* shipped = app::GameProbe::Get();
    app::GameProbe::Register(&probe);
    DataCopy data;
    app::ExploreOptions o;
    o.jobs = 2;
    o.start = kWalkthrough + ":870";
    o.report = data.Path("../report.json");
    o.engine.dataRoot = GAME_DATA_ROOT;
    o.engine.dataDir = data.Path("../store");
    code = app::Explorer::Run(o);
    app::GameProbe::Register(shipped);
    std::ifstream in(o.report);
    std::stringstream report;
    report << in.rdbuf();
    return report.str();
}

TEST(ExplorePlantsInCode, AScreenThatKeepsACard) {
    KeepsTheBellsCard probe;
    int code = 0;
    std::string report = ExploreWith(probe, code);
    EXPECT_EQ(code, 1);
    std::string kept = report.substr(report.find("\"kept_hints\""));
    EXPECT_LT(kept.find("{\"hint\": "), kept.find("]")) << report;
}

// A declaration that enters something else than the game takes (as a keypad declared as
// wheels did): every input is bound, so only playing the entry shows it. The bells' lock is
// declared with its presses in reverse.
class DeclaresTheBellsBackwards : public GameStateProbe {
public:
    std::vector<LockInfo> Locks() override {
        std::vector<LockInfo> locks = GameStateProbe::Locks();
        for (auto& info : locks)
            if (info.lock.field == "bell_solution") std::reverse(info.lock.solution.begin(), info.lock.solution.end());
        return locks;
    }
};

TEST(ExplorePlantsInCode, ALockItsDeclaredEntryNeverOpens) {
    DeclaresTheBellsBackwards probe;
    int code = 0;
    std::string report = ExploreWith(probe, code);
    EXPECT_EQ(code, 1);
    size_t at = report.find("{\"lock\": \"Scene5_room1Manager.bell_solution\"");
    ASSERT_NE(at, std::string::npos) << report;
    std::string bells = report.substr(at, report.find('\n', at) - at);
    EXPECT_NE(bells.find("\"opened\": false"), std::string::npos) << bells;
    // The entry as it was played: the solution's last press first.
    EXPECT_NE(bells.find("\"entry\": \"tap Scene5_room1Manager.Ring kuro; tap Scene5_room1Manager.Ring ao; "
                         "tap Scene5_room1Manager.Ring aka; tap Scene5_room1Manager.Ring kuro;"),
              std::string::npos)
        << bells;
}

INSTANTIATE_TEST_SUITE_P(Faults, ExplorePlants, ::testing::ValuesIn(kPlants),
                         [](const ::testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

}  // namespace
