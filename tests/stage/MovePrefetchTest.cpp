// The places one move away are rasterised while the player looks at a place: a move there
// then rasterises nothing in its frame, and what only the places left behind drew goes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Engine.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

namespace {

class MovePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Get().SetDrawOnDemand(false);
        engine::Engine::Get().SetDrawEveryFrame(true);
    }
    void TearDown() override {
        engine::Engine::Get().SetDrawOnDemand(true);
        engine::Engine::Get().SetDrawEveryFrame(false);
    }

    static engine::Renderer& Render() { return engine::Engine::Get().Render(); }

    // A saved game at the location, on the game screen, with what lies ahead made.
    void StartAt(const std::string& location, const std::map<std::string, int>& flags = {},
                 const std::map<int, std::string>& statuses = {}) {
        ASSERT_TRUE(game.StartAt(location, flags, statuses)) << game.Error();
        Settle();
    }
    // The player looks around until the places ahead are made.
    void Settle() {
        for (int i = 0; i < 20 && (i < 2 || engine::Engine::Get().Prefetching()); ++i) {
            game.Frames(1);
            Render().FinishPrefetch();
        }
        EXPECT_FALSE(engine::Engine::Get().Prefetching());
    }
    // Sprites the move's own frame had to rasterise.
    long Move(const std::string& handler, const std::string& to) {
        long before = Render().RasterisedOnDemand();
        EXPECT_TRUE(game.Tap("MoveMethod." + handler)) << game.Error();
        EXPECT_EQ(Global::instance->presentScene, to);
        return Render().RasterisedOnDemand() - before;
    }

    GameHarness game;
};

TEST_F(MovePrefetchTest, AMoveToAPlaceMadeAheadRasterisesNothing) {
    struct Case {
        const char* from;
        const char* handler;
        const char* to;
    } cases[] = {
        {"park", "Gotoscene2", "scene2"},
        {"scene2", "Gotoscene2_cafe3", "scene2_cafe3"},
        {"scene3_street", "Gotoscene4", "scene4"},
        {"scene5_door", "Gotoscene5_entarnce", "scene5_entrance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        StartAt(c.from);
        EXPECT_EQ(Move(c.handler, c.to), 0);
    }
}

// The lift's ride moves on to the hall by itself: that is a move as well, and so is every
// frame of the ride, the view sliding between pixels. (A second ride: the first one's end
// also opens the plan card's view.)
TEST_F(MovePrefetchTest, TheRideAndWhereItEndsAreMadeAhead) {
    StartAt("up_animation", {}, {{34, "got"}});
    long before = Render().RasterisedOnDemand();
    for (int i = 0; i < 100 && Global::instance->presentScene != "scene5"; ++i) game.Frames(1);
    EXPECT_EQ(Global::instance->presentScene, "scene5");
    game.Frames(1);
    EXPECT_EQ(Render().RasterisedOnDemand() - before, 0);
}

// An open door is shown by the place's script, not by its template: the place's last
// picture brings it along the next time the place lies ahead.
TEST_F(MovePrefetchTest, APlaceLiesAheadAsItLastShowed) {
    StartAt("scene5_door", {{"open_scene5door", 1}});
    EXPECT_TRUE(Render().HasRaster("sprites/locations/scene5_door/opendoor.svg"));
    Move("Gotoscene5_entarnce", "scene5_entrance");
    Settle();
    EXPECT_EQ(Move("Gotoscene5_door", "scene5_door"), 0);
}

TEST_F(MovePrefetchTest, WhatOnlyThePlacesLeftBehindDrewGoes) {
    StartAt("park");
    Move("Gotoscene2", "scene2");
    Settle();
    EXPECT_TRUE(Render().HasRaster("sprites/locations/park/bg.svg"));  // one move away still
    Move("Gotoscene2_cafe2", "scene2_cafe2");
    Settle();
    EXPECT_FALSE(Render().HasRaster("sprites/locations/park/bg.svg"));
    EXPECT_FALSE(Render().HasRaster("sprites/locations/scene2_cafe3/bg.svg"));
    EXPECT_TRUE(Render().HasRaster("sprites/locations/scene2/bg.svg"));
    EXPECT_TRUE(Render().HasRaster("sprites/locations/scene2_cafe2/bg.svg"));
}

}  // namespace
