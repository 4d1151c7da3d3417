// Rasters made ahead of need: in slices of idle frames (as in a page, with no threads) or on
// a worker, they come out as made at once, and a frame that needs one takes it as it is.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/RasterWork.h"
#include "platform/SvgRaster.h"
#include "tests/support/TempDataRoot.h"

namespace engine {
namespace {

class RasterWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many rows, so that a slice is a small part of it.
        root.Write("rings.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"800\" viewBox=\"0 0 500 800\">"
                   "<circle cx=\"250\" cy=\"400\" r=\"240\" fill=\"none\" stroke=\"#806040\" stroke-width=\"30\"/>"
                   "<path d=\"M0,0 L500,800 L0,800 Z\" fill=\"#2060a0\" fill-opacity=\"0.6\"/></svg>");
        root.Write("dot.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                   "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#ff0000\"/></svg>");
    }
    RasterWork::Request Request(const std::string& name, int w, int h, uint32_t rgb = 0xFFFFFF) {
        RasterWork::Request r;
        r.key = {name, w, h, rgb};
        r.file = root.Path() + "/" + name;
        r.svg = true;
        return r;
    }
    static std::vector<uint8_t> Pixels(const RasterWork::Made& made) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (made.surface) SvgRaster::Read(made.surface, rgba, w, h);
        return rgba;
    }
    static std::vector<uint8_t> MadeAtOnce(const RasterWork::Request& request) {
        RasterWork::Made made = RasterWork::Make(request, false, 1);
        std::vector<uint8_t> rgba = Pixels(made);
        SDL_FreeSurface(made.surface);
        return rgba;
    }
    static void Free(std::vector<RasterWork::Made>& made) {
        for (auto& m : made) SDL_FreeSurface(m.surface);
    }

    TempDataRoot root;
};

TEST_F(RasterWorkTest, WithoutThreadsIdleSlicesMakeWhatIsQueued) {
    RasterWork work(false, false);
    RasterWork::Request rings = Request("rings.svg", 500, 800), tinted = Request("rings.svg", 250, 500, 0x808080);
    RasterWork::Request broken = Request("none.svg", 10, 10);
    work.Queue({rings, tinted, broken});
    int slices = 0;
    while (work.Busy() && slices < 100000) {
        work.Advance(0.01);
        ++slices;
    }
    EXPECT_GT(slices, 10) << "spread over many idle frames";
    std::vector<RasterWork::Made> done = work.TakeDone();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].key, rings.key);
    EXPECT_TRUE(Pixels(done[0]) == MadeAtOnce(rings));
    EXPECT_TRUE(Pixels(done[1]) == MadeAtOnce(tinted)) << "stretched and tinted as made at once";
    EXPECT_EQ(done[2].surface, nullptr);
    EXPECT_FALSE(done[2].why.empty());
    Free(done);
}

TEST_F(RasterWorkTest, AFrameThatNeedsOneTakesItAsItIs) {
    RasterWork::Request rings = Request("rings.svg", 500, 800), dot = Request("dot.svg", 10, 10);
    {
        // Half drawn in slices: finished for the frame, not begun again.
        RasterWork work(false, false);
        work.Queue({rings, dot});
        work.Advance(0.01);
        EXPECT_TRUE(work.Busy());
        std::optional<RasterWork::Made> made = work.Claim(rings.key);
        ASSERT_TRUE(made.has_value());
        EXPECT_TRUE(Pixels(*made) == MadeAtOnce(rings));
        SDL_FreeSurface(made->surface);
        // A waiting one is withdrawn: the frame makes it itself.
        EXPECT_FALSE(work.Claim(dot.key).has_value());
        EXPECT_FALSE(work.Busy());
        EXPECT_TRUE(work.TakeDone().empty());
    }
    {
        // On a worker: a claim waits for the picture being made.
        RasterWork work(false, true);
        work.Queue({rings});
        std::optional<RasterWork::Made> made = work.Claim(rings.key);
        if (!made) {
            // The claim came before the worker began: withdrawn, nothing made.
            work.Finish();
            EXPECT_TRUE(work.TakeDone().empty());
        } else {
            EXPECT_TRUE(Pixels(*made) == MadeAtOnce(rings));
            SDL_FreeSurface(made->surface);
        }
        // What waits is replaced by a new queue.
        work.Queue({rings, dot});
        work.Queue({dot});
        work.Finish();
        std::vector<RasterWork::Made> done = work.TakeDone();
        for (const auto& m : done) EXPECT_TRUE(m.key == dot.key || m.key == rings.key);
        EXPECT_EQ(done.back().key, dot.key);
        EXPECT_LE(done.size(), 2u);
        Free(done);
    }
}

}  // namespace
}  // namespace engine
