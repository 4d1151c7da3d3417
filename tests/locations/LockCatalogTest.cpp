// The catalogue of locks read from the real data: every lock of the game is there with the
// solution its template gives, and each fits its lock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "script/LocationScript.h"
#include "script/LockCatalog.h"
#include "platform/Registry.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

// A script that holds a solution and forgets to declare its lock.
class ForgottenLockScript : public LocationScript {
public:
    std::string solution;
};
// This runs during static initialisation, before the tests, so the class can be named as a
// component in the fixture below. The field name given here is also the one the problem text
// prints.
const bool registered =
    engine::Script<ForgottenLockScript>("ForgottenLockScript").Field("solution", &ForgottenLockScript::solution).Register();

TEST(LockCatalogTest, ASolutionNoLockDeclaresIsAProblem) {
    GameHarness::AddFixture("test/ForgottenLock.yaml", "name: forgotten\nForgottenLockScript: {solution: \"41\"}\n");
    GameHarness h;
    ASSERT_TRUE(h.Launch("GameScene")) << h.Error();
    std::string all;
    // Joining the whole list makes the comparison below cover it completely: the fixture must
    // yield this one problem, and the game's own data must add none.
    for (const auto& p : LockCatalog::Problems()) all += p + "\n";
    EXPECT_EQ(all, "test/ForgottenLock.yaml: object 'forgotten': ForgottenLockScript.solution: holds a solution, but the "
                   "script declares no lock for it\n");
}

TEST(LockCatalogTest, EveryLockOfTheGameIsListedWithAFittingSolution) {
    GameHarness h;
    ASSERT_TRUE(h.Launch("GameScene")) << h.Error();
    struct Want {
        const char* script;
        const char* field;
        // A pointer to member names the flag without needing a Global, so it can be compared
        // directly with the one the lock carries.
        bool Global::*flag;
        std::vector<std::string> solution;
    };
    // Script and field together identify a lock, since Scene3Manager and some others own two. A
    // solution is a list of entries, not characters: "shi" is one entry, and the beer stand's six
    // entries use only four different syllables.
    const Want wants[] = {
        {"Scene2Manager", "solution", &Global::open_cafe, {"y", "b", "r", "w"}},
        {"Scene2_cafe2Manager", "solution", &Global::open_table, {"5", "3", "2", "8"}},
        {"Scene3Manager", "gate_solution", &Global::open_scene3gate, {"8", "1", "5"}},
        {"Scene3Manager", "beer_solution", &Global::open_beer, {"tu", "ma", "shi", "ha", "tu", "ma"}},
        {"scene3_bar1Manager", "solution", &Global::open_barchair, {"3", "1", "4", "2"}},
        {"Scene3_bar2Manager", "solution", &Global::stairs_ok, {"d", "b", "e", "c", "a", "d", "a"}},
        {"scene3_streetManager", "solution", &Global::open_bardoor, {"hi", "pu", "ma", "ho"}},
        {"Scene4_room1Manager", "keypad_solution", &Global::pcnum_ok, {"2", "9", "4", "0"}},
        {"Scene4_room1Manager", "tiles_solution", &Global::hanamaru, {"ta", "hi", "ka", "ta", "hi"}},
        {"Scene4_room2Manager", "compass_solution", &Global::open_s4floor, {"b", "y", "r", "w"}},
        {"Scene4_room2Manager", "greenbox_solution", &Global::open_greenbox, {"hi", "ta", "ta", "ta", "hi"}},
        {"Scene5_doorManager", "solution", &Global::open_scene5door, {"3", "1", "4", "2"}},
        {"Scene5_entranceManager", "solution", &Global::open_s5shelfbox, {"H", "O", "M", "E"}},
        {"Scene5_room1Manager", "wall_solution", &Global::open_s5shelf, {"a", "c", "d", "b", "a", "d", "c", "b"}},
        {"Scene5_room1Manager", "bell_solution", &Global::bell_ok, {"aka", "ao", "ao", "kuro", "aka", "ao", "kuro"}},
        {"Item23Manager", "solution", &Global::open_blackbox, {"ma", "ba", "ba", "ma"}},
    };
    std::vector<LockEntry> all = LockCatalog::All();
    // Equal sizes here plus a successful Find for each row below mean the catalogue has no lock
    // beyond these. A wrong count does not stop the test, so the loop can still name the lock that
    // is absent.
    EXPECT_EQ(all.size(), std::size(wants));
    for (const auto& w : wants) {
        SCOPED_TRACE(std::string(w.script) + "." + w.field);
        const LockEntry* e = LockCatalog::Find(all, w.script, w.field);
        // This has to be an ASSERT because the pointer is dereferenced right after.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->lock.solution, w.solution);
        EXPECT_TRUE(e->lock.flag == w.flag);
        EXPECT_EQ(e->lock.Misfit(), "");
    }
    // Two locks never set the same flag: each opening is one lock's.
    std::set<std::string> flags;
    for (const auto& e : all) {
        std::string key;
        // The table is searched by member pointer to get the flag's key. A lock whose flag is not
        // in the table leaves the key empty, which the next check reports.
        for (const auto& f : Global::Flags())
            if (f.field == e.lock.flag) key = f.key;
        EXPECT_FALSE(key.empty()) << e.script << "." << e.lock.field << " sets no flag of the table";
        // The second part of insert's result is false when the key is already in the set, so the
        // later of two locks sharing a flag is the one reported.
        EXPECT_TRUE(flags.insert(key).second) << e.script << "." << e.lock.field;
    }
}

}  // namespace
