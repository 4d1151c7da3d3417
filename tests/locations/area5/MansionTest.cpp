// The mansion's locations: the locks that must stay shut one element short, the notices
// shown without their precondition, and what a fresh visit restores.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Panels.h"
#include "inventory/Item.h"
#include "locations/area5/Scene5_doorManager.h"
#include "locations/area5/Scene5_entranceManager.h"
#include "locations/area5/Scene5_room1Manager.h"
#include "locations/area5/Scene5_room3Manager.h"
#include "locations/area5/Scene5_room4Manager.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "stage/Move.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LocationTest.h"

namespace {

// Works the mansion's locks, gem box, glass case and picture through their managers' handlers, and
// checks that nothing yields too early or comes back in the wrong state. Progress lives in Global
// as flags and item status; a test sets it, enters a scene, then reads the manager's objects, the
// sounds and that same state back. Status and Select write straight to Global and the item bar,
// while OnGet goes through the bar's own pick-up. State carries over from one lock to the next
// within a test, so the order inside the long lock test counts.
class Mansion : public LocationTest {
protected:
    void SetUp() override { Start(); }
    static void Status(int n, const char* s) { Global::instance->status[n] = s; }
    static void Select(int n) { Item::Find()->selected = n; }
    static std::string Label(engine::Obj o) { return o.GetComponent<engine::Text>()->Shown(); }
};

// StepLetter is static and works on plain strings, so this test uses no fixture and starts no
// game.
TEST(LetterWheel, StepsWrapAtBothEndsAndUnknownTextsCountAsBeforeTheFirstLetter) {
    const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        const char* current;
        int delta;
        const char* next;
    };
    // Wrapping is not a plain modulo. An unknown text counts as position -1, so a step up gives 0,
    // which is A, but a step down gives -2 and must land on Z (25), where modulo 26 would give 24,
    // Y.
    const Case cases[] = {
        {"A", +1, "B"}, {"M", -1, "L"}, {"Z", +1, "A"}, {"A", -1, "Z"},
        {"?", +1, "A"}, {"?", -1, "Z"},  // not in the alphabet
        {"", +1, "B"},  {"", -1, "Z"},   // an empty text is found at the start
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scene5_entranceManager::StepLetter(abc, c.current, c.delta), c.next)
            << "'" << c.current << "' " << c.delta;
}

TEST_F(Mansion, LetterBoxWithoutTheSwitchClicksShowsTheNoticeAndTurnsNothing) {
    auto* hall = Enter<Scene5_entranceManager>("scene5_entrance");
    ASSERT_NE(hall, nullptr);
    size_t mark = GameHarness::AudioMark();
    // One wheel is turned up and another down, so both handlers are shown to ask for switch_on.
    hall->AlphabetBtnClick(2);
    hall->AlphabetBtnClick_down(3);
    EXPECT_EQ(GameHarness::EffectsSince(mark), (std::vector<int>{1, 1}));
    EXPECT_TRUE(hall->lockkey.ActiveSelf());
    EXPECT_EQ(hall->Target(), 0);
    for (engine::Obj w : hall->alphabet_text) EXPECT_EQ(Label(w), "A");

    // The enter button does not ask for the switch: it reads the wheels as they stand.
    const char* word = "HOME";
    // The wheel buttons are locked here, so the letters go into the labels directly, and
    // AlphabetEnter compares what those labels show.
    for (int i = 0; i < 4; ++i) hall->alphabet_text[i].GetComponent<engine::Text>()->SetText(std::string(1, word[i]));
    Item::Find()->OnGet(27);
    mark = GameHarness::AudioMark();
    hall->AlphabetEnter();
    EXPECT_TRUE(Global::instance->open_s5shelfbox);
    EXPECT_EQ(Global::instance->status[27], "used");
    // Checks the first effect alone and leaves open what may follow the success sound.
    EXPECT_EQ(GameHarness::EffectsSince(mark).front(), 0);
}

TEST_F(Mansion, LocksWithTheirLastElementWrongStayShut) {
    // Both settings reach past the letter box into the later locks of this test. The wall test
    // further down sets neither and gets the notice at each press.
    Global::instance->switch_on = true;
    Status(27, "got");

    // The letter box one letter off in the last wheel.
    auto* hall = Enter<Scene5_entranceManager>("scene5_entrance");
    // F and D are the neighbours of E on either side. HOME has to come last: it sets
    // open_s5shelfbox, and a wrong word after it would find the flag already true.
    for (const char* word : {"HOMF", "HOMD", "HOME"}) {
        for (int i = 0; i < 4; ++i) hall->alphabet_text[i].GetComponent<engine::Text>()->SetText(std::string(1, word[i]));
        size_t mark = GameHarness::AudioMark();
        hall->AlphabetEnter();
        bool right = std::string(word) == "HOME";
        EXPECT_EQ(Global::instance->open_s5shelfbox, right) << word;
        EXPECT_EQ(GameHarness::EffectsSince(mark).empty(), !right) << word;
    }

    // The wall and the bells: wrong presses first, the solution's last press changed.
    struct Press {
        const char* keys;  // one letter per press; bells: k(uro), a(ka), o (ao)
        bool opens;
    };
    // The solution is acdbadcb. The first two rows change its eighth press, the third its seventh.
    // The last row puts bbb in front of the whole solution and still opens, so the latest eight
    // presses count, not the first eight.
    const Press wall[] = {{"acdbadca", false}, {"acdbadcd", false}, {"acdbaddb", false}, {"bbbacdbadcb", true}};
    for (const auto& p : wall) {
        // Reset before Enter, so a row starts with the wall shut and the flag can come from its
        // own presses alone.
        Global::instance->open_s5shelf = false;
        auto* room = Enter<Scene5_room1Manager>("scene5_room1");
        for (const char* k = p.keys; *k; ++k) {
            if (*k == 'a') room->PressWall("a");
            if (*k == 'b') room->PressWall("b");
            if (*k == 'c') room->PressWall("c");
            if (*k == 'd') room->PressWall("d");
        }
        EXPECT_EQ(Global::instance->open_s5shelf, p.opens) << p.keys;
        EXPECT_EQ(room->wall2.ActiveSelf(), p.opens) << p.keys;
    }
    // The solution is aookaok, seven strikes. The last row is kka followed by it, so a false start
    // needs no reset; aookaak ends on the right bell and fails on its sixth strike.
    const Press bells[] = {{"aookaoa", false}, {"aookaoo", false}, {"aookaak", false}, {"kkaaookaok", true}};
    for (const auto& p : bells) {
        Global::instance->bell_ok = false;
        auto* room = Enter<Scene5_room1Manager>("scene5_room1");
        // Opens the close-up of the table, up_table. Solving closes it and brings out quova, while
        // a wrong tune leaves it open.
        Click("TableButton");
        size_t mark = GameHarness::AudioMark();
        size_t strikes = 0;
        for (const char* k = p.keys; *k; ++k, ++strikes) {
            if (*k == 'k') room->Ring("kuro");
            if (*k == 'a') room->Ring("aka");
            if (*k == 'o') room->Ring("ao");
        }
        std::vector<int> sounds = GameHarness::EffectsSince(mark);
        // Every strike rings; the solving one is followed at once by the success sound.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 5), static_cast<long>(strikes)) << p.keys;
        EXPECT_EQ(Global::instance->bell_ok, p.opens) << p.keys;
        EXPECT_EQ(room->quova.ActiveSelf(), p.opens) << p.keys;
        EXPECT_EQ(room->up_table.ActiveSelf(), !p.opens) << p.keys;
    }

    // The great door's dial one short on its last wheel.
    Global::instance->Wheels("Scene5_doorManager.solution", 4) = {3, 1, 4, 1};
    auto* door = Enter<Scene5_doorManager>("scene5_door");
    size_t mark = GameHarness::AudioMark();
    door->onLever_enter();
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
    EXPECT_FALSE(Global::instance->open_scene5door);
    door->onLever_inputBtn(3);
    door->onLever_enter();
    EXPECT_TRUE(Global::instance->open_scene5door);
}

TEST_F(Mansion, WallButtonsBeforeTheRemoteShowTheNoticeAndAppendNothing) {
    auto* room = Enter<Scene5_room1Manager>("scene5_room1");
    size_t mark = GameHarness::AudioMark();
    // This is the full solution of the wall, so the missing precondition is what keeps it shut,
    // not a wrong press.
    for (const char* s = "acdbadcb"; *s; ++s) {
        if (*s == 'a') room->PressWall("a");
        if (*s == 'b') room->PressWall("b");
        if (*s == 'c') room->PressWall("c");
        if (*s == 'd') room->PressWall("d");
    }
    // Parentheses, not braces: eight elements of value 1, one for each refused press. The notice
    // stays open from the first press, and the later ones sound all the same.
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>(8, 1));
    EXPECT_TRUE(room->wall_answer.empty());
    EXPECT_TRUE(room->lockkey.ActiveSelf());
    EXPECT_FALSE(Global::instance->open_s5shelf);
    engine::World::Get().FindComponent<engine::Panels>()->Close(room->lockkey);
    EXPECT_FALSE(room->lockkey.ActiveSelf());
}

TEST_F(Mansion, GemBoxTakesNothingWhileItsLidIsClosed) {
    Item* bar = Item::Find();
    bar->OnGet(28);
    bar->OnGet(32);
    auto* room = Enter<Scene5_room1Manager>("scene5_room1");
    Click("TableButton");
    // With the lid closed, UseItem must neither make a sound nor use up the selected gem, or the
    // player would lose it.
    for (int gem : {28, 32}) {
        Select(gem);
        size_t mark = GameHarness::AudioMark();
        room->UseItem();
        EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
        EXPECT_EQ(Global::instance->status[gem], "got");
    }
    // Either order: the second placement brings out the purple gem.
    room->Onclick_closelid();
    // Gem 32 goes in first here, and item33 has to stay hidden until 28 joins it.
    Select(32);
    room->UseItem();
    EXPECT_TRUE(room->blue.ActiveSelf());
    EXPECT_FALSE(room->item33.ActiveSelf());
    Select(28);
    room->UseItem();
    EXPECT_TRUE(room->red.ActiveSelf());
    EXPECT_TRUE(room->item33.ActiveSelf());
}

TEST_F(Mansion, RoomOneRestoresGemsAndThePurpleGemUntilItIsTaken) {
    struct Case {
        const char *s28, *s32, *s33;
        bool red, blue, gem33, gem33Gone;
    };
    // In the first two rows the purple gem exists but is hidden, in the last it is destroyed. Both
    // read as inactive, so gem33Gone keeps them apart.
    const Case cases[] = {
        {"", "", "", false, false, false, false},
        {"used", "", "", true, false, false, false},
        {"used", "used", "", true, true, true, false},  // both in, not taken yet: shown at once
        {"used", "used", "got", true, true, false, true},
    };
    for (const auto& c : cases) {
        Status(28, c.s28);
        Status(32, c.s32);
        Status(33, c.s33);
        auto* room = Enter<Scene5_room1Manager>("scene5_room1");
        h.Frames(1);
        EXPECT_EQ(room->red.ActiveSelf(), c.red);
        EXPECT_EQ(room->blue.ActiveSelf(), c.blue);
        EXPECT_EQ(room->item33.ActiveSelf(), c.gem33);
        EXPECT_EQ(!room->item33.Valid(), c.gem33Gone);
        // The lid is not remembered: even with both gems in place, a new visit finds it closed.
        EXPECT_FALSE(room->lid_open);
        EXPECT_TRUE(room->closelid.ActiveSelf());
    }
}

TEST_F(Mansion, GlassCaseRestoresItsThreeStatesAndTheCuttersOnlyWorkAfterTheHammer) {
    struct Case {
        const char *s29, *s24;
        int shown;  // 1, 2 or 3: the item30_ object shown
    };
    const Case cases[] = {{"got", "got", 1}, {"used", "got", 2}, {"used", "used", 3}};
    for (const auto& c : cases) {
        Status(29, c.s29);
        Status(24, c.s24);
        auto* room = Enter<Scene5_room3Manager>("scene5_room3");
        h.Frames(1);
        engine::Obj states[] = {room->item30_1, room->item30_2, room->item30_3};
        for (int i = 0; i < 3; ++i) {
            // With shown at 2, state 1 is destroyed, 2 is active and 3 exists but is hidden.
            // ActiveSelf is asked of the destroyed one too and has to read false.
            EXPECT_EQ(states[i].ActiveSelf(), i + 1 == c.shown) << c.s29 << "/" << c.s24 << " state " << i + 1;
            // States before the current one can never come back.
            EXPECT_EQ(states[i].Valid(), i + 1 >= c.shown) << c.s29 << "/" << c.s24 << " state " << i + 1;
        }
    }

    // The table left both tools used. Item 24 is cleared and then picked up afresh, while 29 goes
    // back to merely "got", so the click below comes with the cutters selected and the hammer not
    // yet used.
    Status(29, "got");
    Status(24, "");
    Status(30, "");
    Item::Find()->OnGet(24);
    auto* room = Enter<Scene5_room3Manager>("scene5_room3");
    Select(24);
    size_t mark = GameHarness::AudioMark();
    room->OnGetItem30();
    EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    EXPECT_EQ(Global::instance->status[30], "");
    EXPECT_EQ(Global::instance->status[24], "got");
}

TEST_F(Mansion, PictureTakesThePurpleGemInPlaceOfSwingingOpen) {
    Item::Find()->OnGet(33);
    Item::Find()->OnGet(22);
    auto* room = Enter<Scene5_room4Manager>("scene5_room4");
    Click("ArtButton");
    struct Step {
        int selected;
        bool swings, placed;
    };
    // Another item, such as 22, swings the picture and stays in hand. 33 comes last because
    // placing it uses it up.
    const Step steps[] = {{-1, true, false}, {22, true, false}, {33, false, true}};
    for (const auto& s : steps) {
        room->Onclick_art2();  // back to the first state
        Select(s.selected);
        size_t mark = GameHarness::AudioMark();
        room->Onclick_art1();
        // Swinging and placing share effect 1, so the sound cannot tell which happened; the three
        // checks below do.
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{1});
        EXPECT_EQ(room->art2.ActiveSelf(), s.swings) << s.selected;
        EXPECT_EQ(room->art_close, !s.swings) << s.selected;
        EXPECT_EQ(room->plate.ActiveSelf(), s.placed) << s.selected;
    }
    EXPECT_EQ(Global::instance->status[33], "used");
    EXPECT_EQ(Global::instance->status[22], "got");
}

}  // namespace
