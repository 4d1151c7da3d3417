/*
 * Drives the game from place to place through GameHarness and checks what the player is left with:
 * the template shown, the location to resume at, the save on disk and the sounds made. The tests
 * set up a fresh saved game with StartAt, then move by calling OnMove, by tapping a handler or by
 * clicking a way's button. Where a move is made directly, a frame is run before Shown is read, so
 * that the replaced place has time to go. Sound checks take an AudioMark before the action and
 * look only at what came after it.
 */
#include <gtest/gtest.h>

#include <map>

#include "inventory/Item.h"
#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "audio/AudioManager.h"
#include "stage/Move.h"
#include "platform/Button.h"
#include "stage/TravelMap.h"
#include "stage/Up_animationControl.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

class TravelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and with it a new harness, for each test. The cases looped
    // over inside one test share it, which is why they call StartAt again.
    GameHarness game;

    // A fresh saved game at the location, with these flags and statuses, on the game screen.
    void StartAt(const std::string& location, const std::map<std::string, int>& flags = {},
                 const std::map<int, std::string>& statuses = {}) {
        // A failed ASSERT returns from this helper only, not from the test that called it. These
        // macros also need a function returning void, so the helper cannot hand back a value.
        ASSERT_TRUE(game.StartAt(location, flags, statuses)) << game.Error();
        ASSERT_EQ(Location(), location);
    }
    // The place a resumed game would open, which is not always the one on view: "ending" is shown
    // while this stays at the place before it.
    static std::string Location() { return Global::instance->presentScene; }
    static engine::Obj Now() { return Move::Find()->now; }
    // A replaced place can still be a valid object until its destruction is carried out, so one
    // marked pendingDestroy counts as nothing shown and gives "".
    static std::string Shown() {
        engine::Obj now = Now();
        return now.Valid() && !now.Get()->pendingDestroy ? now.Name() : "";
    }
};

TEST_F(TravelTest, AMoveThatCannotFindItsTemplateChangesNothing) {
    for (const char* name : {"nowhere", ""}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        StartAt("park");
        engine::Obj before = Now();
        engine::Log::ClearRecent();
        Move::Find()->OnMove(name);
        // The message quotes the name as given, so the empty name yields the path
        // GameScenes/.yaml.
        EXPECT_TRUE(GameHarness::Logged(true, std::string("no place \"") + name + "\" (GameScenes/" + name + ".yaml)"));
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(before.Get()->pendingDestroy);
        EXPECT_EQ(Location(), "park");
        // Not even a value waiting to be flushed may be left behind by a move that failed.
        EXPECT_FALSE(game.Store().HasUnflushedChanges());
        // Destruction is carried out late, so only after a frame is it certain that the old place
        // was not on its way out.
        game.Frames(1);
        EXPECT_EQ(Shown(), "park");
    }
}

TEST_F(TravelTest, MovesReplaceTheLocationAndSave) {
    StartAt("park");
    engine::Obj park = Now();
    Global::instance->open_cafe = true;  // saved by the move
    Move::Find()->OnMove("park");
    EXPECT_NE(Now(), park) << "the same location comes as a fresh copy";
    game.Frames(1);
    EXPECT_FALSE(park.Valid());
    EXPECT_EQ(Shown(), "park");
    // The old copy may not linger beside the new one under the stage.
    EXPECT_EQ(engine::World::Get().Find("stage").ChildCount(), 1);
    EXPECT_EQ(game.Reread()->GetInt("open_cafe", -1), 1);

    // "ending" is shown and saved but never becomes the location to resume at.
    Global::instance->open_table = true;
    Move::Find()->OnMove("ending");
    game.Frames(1);
    EXPECT_EQ(Shown(), "ending");
    EXPECT_EQ(Location(), "park");
    // The two values together show that the move to "ending" did save: open_table arrived on disk,
    // while presentScene was written with the earlier place.
    auto disk = game.Reread();
    EXPECT_EQ(disk->GetString("presentScene", ""), "park");
    EXPECT_EQ(disk->GetInt("open_table", -1), 1);
}

// All four combinations of the two flags are tried. Only from_end1 without from_end2 leads to
// scene2_iceend, although the handler tapped is the same each time.
TEST_F(TravelTest, IceCreamShopDependsOnTheEndings) {
    struct Case {
        int end1, end2;
        const char* shown;
    } cases[] = {
        {0, 0, "scene2_ice"},
        {1, 0, "scene2_iceend"},
        {1, 1, "scene2_ice"},
        {0, 1, "scene2_ice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.end1) + std::to_string(c.end2));
        StartAt("scene2", {{"from_end1", c.end1}, {"from_end2", c.end2}});
        ASSERT_TRUE(game.Tap("MoveMethod.Gotoscene2_ice")) << game.Error();
        EXPECT_EQ(Location(), c.shown);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// A way whose condition fails does nothing at all: no move, no sound, no save.
TEST_F(TravelTest, ConditionalWays) {
    // Each gate is tried open and shut. The house needs items 10, 14 and 17 all "used", so 17 at
    // "got" or 10 without a status keeps it shut. The bookshelf needs lever_ok set and
    // push_bookbutton unset, and the lift needs push_bookbutton, so pushing the button closes the
    // one way and opens the other.
    struct Case {
        const char* name;
        const char* from;
        const char* button;
        std::map<std::string, int> flags;
        std::map<int, std::string> statuses;
        const char* to;  // nullptr: stays
    } cases[] = {
        {"house: all three used", "scene4", "Gotoscene4_house", {}, {{10, "used"}, {14, "used"}, {17, "used"}}, "scene4_house"},
        {"house: 17 only got", "scene4", "Gotoscene4_house", {}, {{10, "used"}, {14, "used"}, {17, "got"}}, nullptr},
        {"house: 10 not found", "scene4", "Gotoscene4_house", {}, {{14, "used"}, {17, "used"}}, nullptr},
        {"bookshelf: lever pulled", "scene4_room1", "Gotoscene4_room1book", {{"lever_ok", 1}}, {}, "scene4_room1book"},
        {"bookshelf: lever not pulled", "scene4_room1", "Gotoscene4_room1book", {}, {}, nullptr},
        {"bookshelf: button already pushed", "scene4_room1", "Gotoscene4_room1book",
         {{"lever_ok", 1}, {"push_bookbutton", 1}}, {}, nullptr},
        {"lift: button pushed", "scene4_room1", "Gotoscene5_EVup", {{"push_bookbutton", 1}}, {}, "scene5_EVup"},
        {"lift: button not pushed", "scene4_room1", "Gotoscene5_EVup", {{"lever_ok", 1}}, {}, nullptr},
        {"cafe: door open", "scene2", "Gotoscene2_cafe1", {{"open_cafe", 1}}, {}, "scene2_cafe1"},
        {"cafe: door shut", "scene2", "Gotoscene2_cafe1", {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(c.from, c.flags, c.statuses);
        engine::Obj before = Now();
        engine::Obj button = engine::World::Get().Find(c.button);
        ASSERT_TRUE(button.Valid());
        auto* b = button.GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr);
        Global::instance->cut_weight = true;  // in memory only: shows a save
        // Taken after StartAt, so that sounds made while the place was being set up do not count.
        size_t mark = GameHarness::AudioMark();
        b->Click();  // whether the button shows is the place's own business
        game.Frames(1);
        EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
        if (c.to) {
            EXPECT_EQ(Location(), c.to);
            EXPECT_EQ(Shown(), c.to);
            EXPECT_EQ(game.Reread()->GetString("presentScene", ""), c.to);
        } else {
            EXPECT_EQ(Location(), c.from);
            // The object itself is compared, not its name: a move to the current place would have
            // brought a fresh copy under the same name.
            EXPECT_EQ(Now(), before);
            // The 1 set in memory must not have reached the disk, where 0 still stands from the
            // starting save. A result of -1 would mean that the key is missing altogether.
            EXPECT_EQ(game.Reread()->GetInt("cut_weight", -1), 0);
        }
    }
}

// Every way of every place, its condition met, lands where its template says.
TEST_F(TravelTest, EveryWayLandsWhereItsTemplateSays) {
    std::vector<TravelPlace> places = TravelMap();
    // With an empty or shortened map the loops below would pass having checked next to nothing.
    ASSERT_GE(places.size(), 28u);
    for (const auto& place : places) {
        if (place.name == "ending") continue;  // the tests' stand-in
        ASSERT_TRUE(place.travels) << place.name;
        for (const auto& way : place.ways) {
            SCOPED_TRACE(place.name + " " + way.object);
            // Every gate open; the bookshelf's and the lift's exclude each other.
            std::map<std::string, int> flags = {{"open_cafe", 1}, {"lever_ok", 1}};
            if (way.to == "scene5_EVup") flags["push_bookbutton"] = 1;
            // Every way needs its own start, since the click before it has left the place.
            StartAt(place.name, flags, {{10, "used"}, {14, "used"}, {17, "used"}});
            // The way names its object by path and the search uses the last part: "a/b" gives "b".
            // Without a slash rfind returns npos, adding 1 wraps it to 0, and the whole name is
            // used.
            engine::Obj button = engine::World::Get().Find(way.object.substr(way.object.rfind('/') + 1));
            ASSERT_TRUE(button.Valid());
            button.GetComponent<engine::Button>()->Click();
            game.Frames(1);
            EXPECT_EQ(Location(), way.to);
            EXPECT_EQ(Shown(), way.to);
        }
    }
}

// Entering the town starts music 0 from the start; moving on within the town areas does
// not restart it; a visit to the park makes the next entry restart it.
TEST_F(TravelTest, TownMusic) {
    StartAt("park");
    // A piece has to be sounding before the first step, whose 2 events are the stop of that piece
    // and the start of music 0.
    AudioManager::instance->StopBGM();
    AudioManager::instance->PlayBGM(1);  // the park's own piece
    struct Step {
        const char* handler;
        const char* to;
        int music;        // sounding afterwards
        int musicEvents;  // starts and stops of the music source
        bool kumori;
    } steps[] = {
        {"Go scene2", "scene2", 0, 2, true},   // stop, then start music 0
        {"Go scene3", "scene3", 0, 0, true},   // goes on
        {"Gotoscene2", "scene2", 0, 0, true},  // as older scripts tap it
        {"Go park", "park", -1, -1, false},    // the park plays its own
        {"Go scene2", "scene2", 0, 2, true},
    };
    // The steps run on in one game without a new start, so their order matters: each begins where
    // the last one ended. The final step repeats the first and again expects 2 events, because the
    // park in between has cleared bgm_kumori.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.handler) + " to " + s.to);
        size_t mark = GameHarness::AudioMark();
        ASSERT_TRUE(game.Tap(std::string("MoveMethod.") + s.handler)) << game.Error();
        ASSERT_EQ(Location(), s.to);
        EXPECT_EQ(Global::instance->bgm_kumori, s.kumori);
        EXPECT_EQ(game.Reread()->GetInt("bgm_kumori", -1), s.kumori ? 1 : 0);
        // A negative music or musicEvents, as in the park's step, leaves that check out.
        if (s.music >= 0) {
            EXPECT_EQ(GameHarness::MusicNow(), s.music);
        }
        if (s.musicEvents >= 0) {
            EXPECT_EQ(GameHarness::MusicEventsSince(mark), s.musicEvents);
        }
        EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
    }
}

// The lift ride: sound 2 as it starts; at its end item 34 on the first ride only, then the
// mansion's gallery.
TEST_F(TravelTest, ElevatorRides) {
    // Only an empty status of item 34 lets the ride give it. With "got" or "used" the slots and
    // the status must come out as they went in.
    struct Case {
        const char* name;
        const char* status34;
        bool gives;
        bool wholeRide;  // else the end is called at once
    } cases[] = {
        {"first ride", "", true, true},
        {"item still held", "got", false, false},
        {"item used up", "used", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt("scene5_EVup", {}, {{34, c.status34}});
        // A copy, so that it still holds the slots from before the ride when they are compared at
        // the end.
        std::vector<int> slots = Global::instance->positions;
        size_t mark = GameHarness::AudioMark();
        // What the lift's way does; the lift door may still be shut.
        Move::Find()->OnMove("up_animation");
        game.Frames(1);
        ASSERT_EQ(Location(), "up_animation");
        EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{2});
        auto* ride = engine::World::Get().FindComponent<Up_animationControl>();
        ASSERT_NE(ride, nullptr);
        ASSERT_NE(ride->animator, nullptr);
        // Frames are a thirtieth of a second, and 5 more are allowed as a margin: a ride of 4
        // seconds would get 125. With 0 the loop below is skipped and the end is called by hand.
        int frames = c.wholeRide ? static_cast<int>(ride->animator->length * 30) + 5 : 0;
        // Marked anew so that sound 2 from the start of the ride is not counted with the sounds of
        // its end.
        mark = GameHarness::AudioMark();
        // Stops as soon as the location changes, so the margin does not run on into scene5.
        for (int i = 0; i < frames && Location() == "up_animation"; ++i) game.QuickFrames(1);
        if (!c.wholeRide) ride->AnimationEnd();
        ASSERT_EQ(Location(), "scene5");
        game.Frames(1);
        EXPECT_EQ(Shown(), "scene5");
        if (c.gives) {
            EXPECT_EQ(Global::instance->positions[0], 34);
            EXPECT_EQ(Global::instance->status[34], "got");
            EXPECT_EQ(GameHarness::EffectsSince(mark), std::vector<int>{0});
            ASSERT_TRUE(Item::Find()->about.Valid());
            EXPECT_EQ(Item::Find()->about.Get()->source, "about/Item34.yaml");
        } else {
            EXPECT_EQ(Global::instance->positions, slots);
            EXPECT_EQ(Global::instance->status[34], c.status34);
            EXPECT_TRUE(GameHarness::EffectsSince(mark).empty());
            EXPECT_FALSE(Item::Find()->about.Valid());
        }
    }
}

// A paused ride must keep both its time and its place. The two ways on from there are tried in
// turn: resuming, and an end that arrives during the pause.
TEST_F(TravelTest, ElevatorPausesAndResumesWhereItStopped) {
    for (bool endWhilePaused : {false, true}) {
        SCOPED_TRACE(endWhilePaused ? "ended while paused" : "resumed");
        StartAt("scene5_EVup", {}, {{34, "used"}});
        Move::Find()->OnMove("up_animation");
        game.Frames(1);
        auto* ride = engine::World::Get().FindComponent<Up_animationControl>();
        ASSERT_NE(ride, nullptr);
        engine::Animation* animator = ride->animator;
        ASSERT_NE(animator, nullptr);
        game.Frames(5);
        ride->AnimationPause();
        float stopped = animator->Time();
        // Shows that the ride was really running, without which the comparison after the pause
        // would prove nothing.
        EXPECT_GT(stopped, 0);
        game.Frames(5);
        EXPECT_EQ(animator->Time(), stopped);
        EXPECT_EQ(Location(), "up_animation");
        if (endWhilePaused) {
            ride->AnimationEnd();
            EXPECT_EQ(Location(), "scene5");
            // The move to scene5 has replaced the place that ride and animator belong to, so
            // neither pointer may be used from here on.
            continue;
        }
        ride->AnimationReStart();
        game.Frames(1);
        // One frame after resuming, the time is one thirtieth further on: stopped at 5/30 it reads
        // 6/30, neither back at the start nor 11/30 with the paused frames made up.
        EXPECT_NEAR(animator->Time(), stopped + 1.0f / 30, 1e-4);
        float left = animator->length - animator->Time();
        // Adding 0.5 rounds to the nearest frame, so float error cannot lose one. With 2 seconds
        // left this is 60: after 58 frames the ride must still be on, and 3 more carry it one
        // frame past its end.
        int frames = static_cast<int>(left * 30 + 0.5f);
        game.QuickFrames(frames - 2);
        EXPECT_EQ(Location(), "up_animation");
        game.QuickFrames(3);
        EXPECT_EQ(Location(), "scene5");
    }
}

}  // namespace
