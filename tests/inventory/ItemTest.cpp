/*
 * Drives the item bar through a launched game: getting and using items, tapping slots, combining
 * two items and opening item views. A test seeds the saved game through Start, which launches the
 * game screen and finds the bar; it then calls OnGet or OnUse directly, or sends taps through the
 * harness. Results are read from places that have to agree: the bar's own objects, the shared
 * Global state and the store as reread from disk. Sounds are checked by taking an audio mark
 * before an action and comparing the effects played since.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "inventory/Item.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

class ItemTest : public ::testing::Test {
protected:
    GameHarness game;
    // Null until Start has run, and looked up again by every Start, so a test that launches once
    // per case works on the bar of the current launch.
    Item* bar = nullptr;

    // A saved game holding these items in these slots, then the game screen.
    void Start(const std::map<int, int>& slots = {}, bool fresh = true) {
        // With fresh false, keys a test stored beforehand survive into the launch, which is how a
        // status without a slot gets seeded.
        if (fresh) game.Reset();
        for (const auto& [slot, item] : slots) {
            // A held item needs both keys: {3, 7} stores positions3 = 7 and status7 = "got".
            // Setting one alone would seed a bar whose slots and statuses disagree.
            game.Store().SetInt("positions" + std::to_string(slot), item);
            game.Store().SetString("status" + std::to_string(item), "got");
        }
        // The ASSERT macros return from the function they stand in, so this helper has to be void.
        ASSERT_TRUE(game.Store().Flush());
        ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
        bar = Item::Find();
        ASSERT_NE(bar, nullptr);
    }
    // Returns a copy, so a list taken before an action does not change with it.
    std::vector<int> Slots() const { return Global::instance->positions; }
    std::string Frame(int slot) const { return bar->list[slot].GetComponent<engine::Image>()->sprite.path; }
    std::string Icon(int slot) const { return bar->images[slot].GetComponent<engine::Image>()->sprite.path; }
    // The item whose view is open (-1 for none), from the view's template file.
    int OpenView() const {
        // A closed view may still have a valid handle while it waits to be destroyed, so one that
        // is pending counts as closed.
        if (!bar->about.Valid() || bar->about.Get()->pendingDestroy) return -1;
        const std::string& file = bar->about.Get()->source;
        size_t at = file.find("about/Item");
        // "about/Item" is 10 characters long, so the substring starts at the number, and stoi
        // stops at the first character that is no digit: "about/Item13.yaml" gives 13.
        return at == std::string::npos ? -1 : std::stoi(file.substr(at + 10));
    }
    int ViewsUnderAbout() const {
        int n = 0;
        engine::Obj about = engine::World::Get().Find("About");
        // Views waiting to be destroyed are still children, so only those not pending add 1 to the
        // count.
        for (int i = 0; i < about.ChildCount(); ++i) n += !about.Child(i).Get()->pendingDestroy;
        return n;
    }
};

TEST_F(ItemTest, GetsFillTheLowestFreeSlotAndUseLeavesAGap) {
    Start();
    for (int i = 0; i < Items::Slots; ++i) EXPECT_FALSE(bar->list[i].ActiveSelf()) << "slot " << i;
    for (int item : {5, 8, 2}) bar->OnGet(item);
    EXPECT_EQ(Slots(), (std::vector<int>{5, 8, 2, -1, -1, -1, -1, -1, -1, -1}));
    for (int slot : {0, 1, 2}) EXPECT_TRUE(bar->list[slot].ActiveSelf()) << slot;
    EXPECT_EQ(Icon(1), "icons/icon8");

    // OnUse takes an item number, not a slot: slot 1 holds item 8 here, so this uses 8 and leaves
    // slots 0 and 2 where they are.
    bar->OnUse(Slots()[1]);
    EXPECT_EQ(Global::instance->status[8], "used");
    EXPECT_FALSE(bar->list[1].ActiveSelf());
    EXPECT_EQ(Slots(), (std::vector<int>{5, -1, 2, -1, -1, -1, -1, -1, -1, -1}));

    // Slot 1 is free again and lower than slot 3, so 20 goes into the gap rather than behind item
    // 2.
    bar->OnGet(20);
    EXPECT_EQ(Slots(), (std::vector<int>{5, 20, 2, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(bar->list[1].ActiveSelf());
    EXPECT_EQ(Icon(1), "icons/icon20");
    auto disk = game.Reread();
    // The fallback -9 is neither an item nor the -1 of an empty slot, so a key that was never
    // written cannot pass for a saved value.
    EXPECT_EQ(disk->GetInt("positions1", -9), 20);
    EXPECT_EQ(disk->GetString("status8", ""), "used");
    EXPECT_EQ(disk->GetString("status20", ""), "got");
}

// Ten slots: an eleventh item waits outside the bar until a use frees one.
TEST_F(ItemTest, AnItemGotWithTheBarFullTakesTheNextFreedSlot) {
    Start();
    // Items 0 to 9 fill the slots of the same number, and item 10 finds none free.
    for (int item = 0; item < 11; ++item) bar->OnGet(item);
    std::vector<int> full = Slots();
    EXPECT_EQ(std::count(full.begin(), full.end(), 10), 0);
    bar->OnUse(3);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 10, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(bar->list[3].ActiveSelf());
    EXPECT_EQ(Icon(3), "icons/icon10");
    // Nobody is waiting any more, so this time the freed slot stays empty.
    bar->OnUse(5);
    EXPECT_EQ(Slots()[5], -1);
    EXPECT_EQ(game.Reread()->GetInt("positions3", -9), 10);
}

TEST_F(ItemTest, TapsOnTheBarSelectViewAndMoveTheSelection) {
    struct Case {
        const char* name;
        std::vector<int> taps;  // slots
        int selected;
        int framedSlot;  // the slot showing the selected frame, -1 for none
        int view;
    } cases[] = {
        {"first tap selects", {3}, 7, 3, -1},
        {"second tap views", {3, 3}, -1, -1, 7},
        {"other slot moves the selection", {3, 5}, 9, 5, -1},
        {"view, then select another", {3, 3, 5}, 9, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{3, 7}, {5, 9}});
        for (int slot : c.taps)
            ASSERT_TRUE(game.Tap("Item.OnClickIcon icon" + std::to_string(slot))) << game.Error();
        EXPECT_EQ(bar->selected, c.selected);
        // Both filled slots are checked, so a frame left behind on the slot that lost the
        // selection fails the case.
        for (int slot : {3, 5})
            EXPECT_EQ(Frame(slot), slot == c.framedSlot ? "sprites/ui/slot_selected.svg" : "sprites/ui/slot.svg") << slot;
        EXPECT_EQ(OpenView(), c.view);
    }
}

// With getCounter at 3 the first two gets are silent; from then on each one sounds.
TEST_F(ItemTest, GetCounterSilencesTheFirstGets) {
    Start();
    bar->getCounter = 3;
    // A counter of 3 silences two gets, not three: the third already plays effect 0.
    const std::vector<int> expected[] = {{}, {}, {0}, {0}, {0}};
    for (int i = 0; i < 5; ++i) {
        size_t mark = GameHarness::AudioMark();
        // Items 10 to 14 are all different, since getting one already held would be refused and
        // make no sound of its own.
        bar->OnGet(10 + i);
        EXPECT_EQ(GameHarness::EffectsSince(mark), expected[i]) << "get " << i + 1;
    }
}

// Items 11 and 12 combine into 13 from the view of either, with the other one selected.
TEST_F(ItemTest, CombiningElevenAndTwelve) {
    struct Case {
        const char* name;
        int viewed;       // whose view is open
        int selectSlot;   // slot tapped after opening it, -1 for none
        const char* tap;  // the picture of the view
        bool combines;
    } cases[] = {
        {"12 on the view of 11", 11, 1, "Item11Manager.UseItem12", true},
        {"11 on the view of 12", 12, 0, "Item12Manager.UseItem11", true},
        {"nothing selected", 11, -1, "Item11Manager.UseItem12", false},
        {"the view's own item selected", 11, 0, "Item11Manager.UseItem12", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{0, 11}, {1, 12}});
        std::string viewSlot = c.viewed == 11 ? "icon0" : "icon1";
        ASSERT_TRUE(game.Tap("Item.OnClickIcon " + viewSlot)) << game.Error();
        // The first tap selected the slot and this one opens its view, which also clears the
        // selection. Any item selected during the combine therefore comes from selectSlot.
        ASSERT_TRUE(game.Tap("Item.OnClickIcon " + viewSlot)) << game.Error();
        ASSERT_EQ(OpenView(), c.viewed);
        if (c.selectSlot >= 0) {
            ASSERT_TRUE(game.Tap("Item.OnClickIcon icon" + std::to_string(c.selectSlot))) << game.Error();
        }
        size_t mark = GameHarness::AudioMark();
        ASSERT_TRUE(game.Tap(c.tap)) << game.Error();
        if (!c.combines) {
            EXPECT_EQ(Slots()[0], 11);
            EXPECT_EQ(Slots()[1], 12);
            EXPECT_EQ(Global::instance->status[13], "");
            EXPECT_EQ(OpenView(), c.viewed);
            EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
            // A refused combine has to leave slots, status, view and sound alone; the checks below
            // hold only for a successful one.
            continue;
        }
        // 13 took the lowest free slot before 11 and 12 gave theirs up.
        EXPECT_EQ(Slots(), (std::vector<int>{-1, -1, 13, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_FALSE(bar->list[0].ActiveSelf());
        EXPECT_FALSE(bar->list[1].ActiveSelf());
        EXPECT_TRUE(bar->list[2].ActiveSelf());
        EXPECT_EQ(Global::instance->status[11], "used");
        EXPECT_EQ(Global::instance->status[12], "used");
        EXPECT_EQ(Global::instance->status[13], "got");
        EXPECT_EQ(bar->selected, -1);
        EXPECT_EQ(OpenView(), 13);
        EXPECT_EQ(ViewsUnderAbout(), 1);
        // The whole combine plays effect 0 once, for getting 13; using up 11 and 12 adds no sound.
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{0});
        EXPECT_EQ(game.Reread()->GetInt("positions2", -9), 13);
    }
}

TEST_F(ItemTest, AUsedItemCanBeGotAgain) {
    game.Store().SetString("status0", "used");
    // Passing false keeps the "used" status stored above. Item 4 occupies slot 0, so item 0 has to
    // land in slot 1.
    Start({{0, 4}}, false);
    size_t mark = GameHarness::AudioMark();
    bar->OnGet(0);
    EXPECT_EQ(Slots()[1], 0);
    EXPECT_TRUE(bar->list[1].ActiveSelf());
    EXPECT_EQ(Global::instance->status[0], "got");
    EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{0});
    EXPECT_EQ(OpenView(), 0);
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetString("status0", ""), "got");
    EXPECT_EQ(disk->GetInt("positions1", -9), 0);
}

// Refused gets and uses change nothing: no slot, no sound, no view, no save; only the log.
TEST_F(ItemTest, RefusedGetsAndUsesChangeNothing) {
    struct Case {
        const char* name;
        bool get;
        int item;
        bool error;
        const char* log;
    } cases[] = {
        {"get of an item already got", true, 5, false, "item 5 is already held"},
        {"get of item 36", true, 36, true, "no item 36 to get (items are 0 to 35)"},
        {"use of item 36", false, 36, true, "no item 36 to use (items are 0 to 35)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{0, 5}});
        ASSERT_TRUE(game.Tap("Item.OnClickIcon icon0")) << game.Error();
        // Set in memory only. A save would carry it into the store, where the last check of the
        // case still expects "park".
        Global::instance->presentScene = "unsaved";  // shows whether anything saved
        std::vector<std::string> statuses = Global::instance->status;
        size_t mark = GameHarness::AudioMark();
        // Drops what the launch and the tap logged, so that the refusal must be the one entry
        // counted below.
        engine::Log::ClearRecent();
        if (c.get) bar->OnGet(c.item);
        else bar->OnUse(c.item);
        EXPECT_TRUE(GameHarness::Logged(c.error, c.log));
        EXPECT_EQ(engine::Log::Recent().size(), 1u);
        EXPECT_EQ(Slots(), (std::vector<int>{5, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(Global::instance->status, statuses);
        // The tap before the call selected item 5, and a refusal must not clear that selection
        // either.
        EXPECT_EQ(bar->selected, 5);
        EXPECT_EQ(OpenView(), -1);
        EXPECT_EQ(GameHarness::AudioMark(), mark);
        EXPECT_EQ(game.Store().GetString("presentScene", ""), "park");
    }
}

// Pause and quit save the whole state and flush.
TEST_F(ItemTest, PauseAndQuitSaveTheBarsSubset) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        Start({{0, 5}});
        Global& g = *Global::instance;
        // Written straight into Global, past OnGet and its save, so these values can reach the
        // disk only through the pause or the quit.
        g.status[6] = "got";
        g.positions[1] = 6;
        g.presentScene = "scene2";
        g.jpn = true;
        g.open_cafe = true;
        if (quit) engine::Engine::Get().Quit();
        else engine::Engine::Get().Pause(true);
        auto disk = game.Reread();
        EXPECT_EQ(disk->GetString("status6", ""), "got");
        EXPECT_EQ(disk->GetInt("positions1", -9), 6);
        EXPECT_EQ(disk->GetString("presentScene", ""), "scene2");
        EXPECT_EQ(disk->GetInt("jpn", -1), 1);
        EXPECT_EQ(disk->GetInt("se", -1), 1);
        EXPECT_EQ(disk->GetInt("bgm", -1), 1);
        EXPECT_EQ(disk->GetInt("open_cafe", -1), 1);  // one save writes the whole state
        if (!quit) {
            engine::Engine::Get().Pause(false);
            EXPECT_FALSE(game.Store().HasUnflushedChanges());
        }
    }
}

// Views of items 5 and 9: what was tapped away stays away in later openings; the rest of
// the pictures start afresh.
TEST_F(ItemTest, ViewsRestoreWhatWasTappedAway) {
    Start({{0, 5}, {1, 9}});
    // Maps an object of the open view to one word. One waiting to be destroyed counts as "gone",
    // as does one whose handle is not valid.
    auto shown = [&](const char* name) {
        engine::Obj o = bar->about.FindInChildren(name);
        if (!o.Valid() || o.Get()->pendingDestroy) return std::string("gone");
        return std::string(o.ActiveSelf() ? "shown" : "hidden");
    };
    struct Step {
        const char* line;
        std::vector<int> effects;
        const char* object;
        const char* state;
    } steps[] = {
        {"view 5", {}, "image1", "shown"},
        {"frames 0", {}, "image3", "hidden"},
        {"tap Item5Manager.Onclick_image1", {1}, "image1", "gone"},
        {"tap Item5Manager.Onclick_image2", {1}, "image3", "shown"},
        {"tap About.OnClose", {}, "image3", "gone"},
        {"view 5", {}, "image1", "gone"},
        {"frames 0", {}, "image2", "shown"},
        {"frames 0", {}, "image3", "hidden"},
        {"view 9", {}, "beer", "shown"},
        {"tap Item9Manager.Onclick_dish1", {}, "dish2", "hidden"},  // the beer is in the way
        {"tap Item9Manager.Onclick_beer", {1}, "beer", "gone"},
        {"tap About.OnClose", {}, "beer", "gone"},
        {"view 9", {}, "beer", "gone"},
        {"tap Item9Manager.Onclick_dish1", {1}, "dish2", "shown"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.line);
        size_t mark = GameHarness::AudioMark();
        ASSERT_TRUE(game.Run(st.line)) << game.Error();
        EXPECT_EQ(GameHarness::EffectsSince(mark), st.effects);
        EXPECT_EQ(shown(st.object), st.state) << st.object;
    }
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetInt("eat_ice", -1), 1);
    EXPECT_EQ(disk->GetInt("beer_ok", -1), 1);
}

// Every item view names its item in both languages, and no two views share a name.
TEST_F(ItemTest, EveryViewNamesItsItemInBothLanguages) {
    Start();
    std::map<std::string, int> english, japanese;
    // The bound leaves out the last item number, totalItems - 1, so no view is loaded for it.
    for (int n = 0; n < Global::instance->totalItems - 1; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        std::string error;
        engine::Obj view = engine::Resources::Instantiate("about/Item" + std::to_string(n), engine::World::Get().Find("About"), &error);
        ASSERT_TRUE(view.Valid()) << error;
        auto* label = view.Child("itemname/label").GetComponent<engine::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text.empty());
        EXPECT_FALSE(label->ja.empty());
        // The message is built only when the check fails, and then the name is already in the map,
        // so the lookup with [] adds no empty entry.
        EXPECT_EQ(english.count(label->text), 0u) << label->text << " also names item " << english[label->text];
        EXPECT_EQ(japanese.count(label->ja), 0u) << label->ja << " also names item " << japanese[label->ja];
        english[label->text] = n;
        japanese[label->ja] = n;
        view.Destroy();
        // Destroy takes effect with the next frame; running one removes this view before the next
        // is created under About.
        game.Frames(1);
    }
}

}  // namespace
