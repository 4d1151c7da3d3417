// The renderer's recorded frame: what an opaque draw covers is skipped, what shows is drawn as
// SDL would have drawn it, and the sprite rasters stay within their byte budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/DrawList.h"
#include "platform/Image.h"
#include "platform/Renderer.h"
#include "platform/SvgRaster.h"
#include "platform/World.h"
#include "tests/support/TempDataRoot.h"

namespace engine {
namespace {

const Rect kFull{0, 0, float(kCanvasWidth), float(kCanvasHeight)};

// A plain SVG of one colour, or a disc that leaves its corners clear.
std::string Svg(int w, int h, const char* fill, bool disc) {
    std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    std::string shape = disc ? "<circle cx=\"" + std::to_string(w / 2) + "\" cy=\"" + std::to_string(h / 2) + "\" r=\"" +
                                   std::to_string(std::min(w, h) / 2) + "\" fill=\"" + fill + "\"/>"
                             : "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
                                   fill + "\"/>";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\">" + shape + "</svg>";
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(renderer.Init(true, 0, 0, false, error)) << error;
        root.Write("a.svg", Svg(400, 400, "#ff0000", false));
        root.Write("b.svg", Svg(400, 400, "#0000ff", false));
        root.Write("disc.svg", Svg(200, 200, "#00ff00", true));
        root.Write("wide.svg", Svg(400, 200, "#ffffff", false));
    }
    void TearDown() override { renderer.Shutdown(); }

    Color At(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer.ReadFrame(rgba, w, h));
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(Color got, Color want, int tolerance, const char* where) {
        EXPECT_NEAR(got.r, want.r, tolerance) << where;
        EXPECT_NEAR(got.g, want.g, tolerance) << where;
        EXPECT_NEAR(got.b, want.b, tolerance) << where;
    }

    TempDataRoot root;
    Renderer renderer;
};

TEST_F(RendererTest, DrawsWhatShowsAndSkipsWhatOpaqueDrawsCover) {
    renderer.BeginFrame();
    renderer.FillRect({0, 0, 500, 500}, {200, 0, 0, 255});
    renderer.DrawSprite({"a.svg"}, {600, 600, 400, 400}, {});
    renderer.FillRect({0, 0, 1080, 1000}, {255, 255, 255, 128});  // a dim over both
    renderer.FillRect({100, 100, 1, 40}, {10, 20, 30, 255});      // a sliver on the dim
    renderer.DrawSprite({"disc.svg"}, {0, 1200, 200, 200}, {});  // round: covers nothing
    renderer.DrawSprite({"b.svg"}, {0, 1000, 1080, 920}, {});   // opaque: covers the disc
    renderer.EndFrame();
    // The disc is covered whole; the dim, the red fill and the clear only in part.
    EXPECT_EQ(renderer.LastFrame().recorded, 7);
    EXPECT_EQ(renderer.LastFrame().skipped, 1);

    ExpectNear(At(50, 50), {227, 127, 127, 255}, 2, "red under the dim");
    ExpectNear(At(700, 700), {255, 127, 127, 255}, 2, "sprite under the dim");
    ExpectNear(At(550, 550), {127, 127, 127, 255}, 2, "black under the dim");
    ExpectNear(At(100, 110), {10, 20, 30, 255}, 0, "the sliver");
    ExpectNear(At(101, 110), {227, 127, 127, 255}, 2, "beside the sliver");
    ExpectNear(At(100, 1300), {0, 0, 255, 255}, 0, "the opaque sprite over the disc");
}

TEST_F(RendererTest, TranslucentAndTintedDrawsCoverNothing) {
    renderer.BeginFrame();
    renderer.FillRect(kFull, {0, 0, 200, 255});
    renderer.DrawSprite({"a.svg"}, kFull, {255, 255, 255, 128});  // a fading picture
    renderer.DrawSprite({"disc.svg"}, {0, 0, 200, 200}, {});
    renderer.EndFrame();
    EXPECT_EQ(renderer.LastFrame().skipped, 1);  // only the clear
    ExpectNear(At(540, 960), {128, 0, 100, 255}, 2, "half red over blue");
    ExpectNear(At(2, 2), {128, 0, 100, 255}, 2, "a disc's corner lets through");
    ExpectNear(At(100, 100), {0, 255, 0, 255}, 0, "the disc");
}

TEST_F(RendererTest, TintsAndStretchesAreBakedIntoTheRaster) {
    renderer.BeginFrame();
    renderer.FillRect(kFull, {0, 0, 0, 255});
    renderer.DrawSprite({"wide.svg"}, {0, 0, 400, 400}, {200, 100, 50, 255});  // stretched to a square
    renderer.DrawSprite({"wide.svg"}, {500, 0, 400, 200}, {});
    renderer.DrawSprite({"wide.svg"}, {500, 300, 400, 200}, {255, 255, 255, 128});
    renderer.EndFrame();
    ExpectNear(At(200, 390), {200, 100, 50, 255}, 0, "the tinted stretch's bottom");
    ExpectNear(At(700, 100), {255, 255, 255, 255}, 0, "untinted");
    ExpectNear(At(700, 400), {128, 128, 128, 255}, 2, "half transparent");
    // The tinted one is a raster of its own; untinted and faded share one.
    EXPECT_EQ(renderer.RasterBytes(), size_t(400 * 400 * 4 + 400 * 200 * 4));
}

TEST_F(RendererTest, AFramesNewSpritesAreRasterisedTogetherBeforeItIsDrawn) {
    DrawList list;
    list.FillRect(kFull, {0, 0, 0, 255});
    list.DrawSprite({"a.svg"}, {0, 0, 400, 400}, {});
    list.DrawSprite({"b.svg"}, {400, 0, 400, 400}, {});
    list.DrawSprite({"b.svg"}, {400, 500, 400, 400}, {});  // the same raster once
    list.DrawSprite({"disc.svg"}, {0, 500, 200, 200}, {100, 100, 100, 255});
    list.DrawSprite({"missing.svg"}, {0, 800, 100, 100}, {});
    renderer.Prepare(list);
    if (SvgRaster::Bands(1L << 30) > 1) {
        EXPECT_EQ(renderer.RasterBytes(), size_t(2 * 400 * 400 * 4 + 200 * 200 * 4));
    }
    renderer.BeginFrame();
    list.Replay(renderer);
    renderer.EndFrame();
    ExpectNear(At(200, 200), {255, 0, 0, 255}, 0, "a");
    ExpectNear(At(600, 700), {0, 0, 255, 255}, 0, "b, twice");
    ExpectNear(At(100, 600), {0, 100, 0, 255}, 0, "the tinted disc");
    EXPECT_EQ(renderer.RasterBytes(), size_t(2 * 400 * 400 * 4 + 200 * 200 * 4));
}

// A screen's pictures rasterised ahead, while the window opens, are exactly those its first
// frame draws: a picture fading in from clear included, nothing made twice, whether the
// frame's Prepare or a draw is the first to want them.
TEST_F(RendererTest, PlacesPrefetchedAreRasterisedAsTheFrameAsks) {
    auto screen = [](uint8_t fade) {
        DrawList list;
        list.FillRect(kFull, {0, 0, 0, 255});
        list.DrawSprite({"a.svg"}, {0, 0, 400, 400}, {});
        list.DrawSprite({"disc.svg"}, {0, 500, 200, 200}, {100, 100, 100, 255});
        list.DrawSprite({"wide.svg"}, {500, 0, 400, 200}, {255, 255, 255, fade});
        return list;
    };
    const size_t all = 400 * 400 * 4 + 200 * 200 * 4 + 400 * 200 * 4;
    for (bool byPrepare : {true, false}) {
        SCOPED_TRACE(byPrepare ? "taken by Prepare" : "taken by a draw");
        renderer.ClearCaches();
        renderer.PrepareAhead(screen(0));
        DrawList first = screen(255);
        if (byPrepare) {
            renderer.Prepare(first);
            if (SvgRaster::Bands(1L << 30) > 1) {
                EXPECT_EQ(renderer.RasterBytes(), all);
            }
        }
        renderer.BeginFrame();
        first.Replay(renderer);
        renderer.EndFrame();
        EXPECT_EQ(renderer.RasterBytes(), all);
        ExpectNear(At(200, 200), {255, 0, 0, 255}, 0, "a");
        ExpectNear(At(100, 600), {0, 100, 0, 255}, 0, "the tinted disc");
        ExpectNear(At(700, 100), {255, 255, 255, 255}, 0, "faded in");
    }
    // Cleared before anything took them: the threads' work is let go, nothing kept.
    renderer.ClearCaches();
    renderer.PrepareAhead(screen(0));
    renderer.ClearCaches();
    EXPECT_EQ(renderer.RasterBytes(), 0u);
}

TEST_F(RendererTest, RastersStayWithinTheirBudget) {
    const size_t one = 400 * 400 * 4;
    renderer.SetRasterBudget(one + one / 2);
    renderer.BeginFrame();
    renderer.DrawSprite({"a.svg"}, {0, 0, 400, 400}, {});
    renderer.DrawSprite({"b.svg"}, {400, 0, 400, 400}, {});
    renderer.EndFrame();
    // Both drawn in the frame: neither goes, over budget or not.
    EXPECT_EQ(renderer.RasterBytes(), 2 * one);
    ExpectNear(At(600, 200), {0, 0, 255, 255}, 0, "b");

    renderer.BeginFrame();
    renderer.DrawSprite({"b.svg"}, {400, 0, 400, 400}, {});
    renderer.EndFrame();
    EXPECT_EQ(renderer.RasterBytes(), one);  // a, least recently drawn, went

    // Another size is another raster; a mark drops what was not drawn since.
    renderer.SetRasterBudget(64u << 20);
    long mark = renderer.DrawMark() + 1;
    renderer.BeginFrame();
    renderer.DrawSprite({"a.svg"}, {0, 0, 200, 200}, {});
    renderer.EndFrame();
    EXPECT_EQ(renderer.RasterBytes(), one + 200 * 200 * 4);
    renderer.DropRastersUnusedSince(mark);
    EXPECT_EQ(renderer.RasterBytes(), size_t(200 * 200 * 4));
    renderer.BeginFrame();
    renderer.DrawSprite({"b.svg"}, {400, 0, 400, 400}, {});
    renderer.EndFrame();
    ExpectNear(At(600, 200), {0, 0, 255, 255}, 0, "b again, rasterised anew");
}

// What is made ahead of need is exactly what the frame later asks for (tints, stretches, a
// sprite between pixels included), and draws the same pixels as rasters made by the frame.
TEST_F(RendererTest, RastersMadeAheadAreTheOnesTheFrameDraws) {
    DrawList list;
    list.FillRect(kFull, {0, 0, 0, 255});
    list.DrawSprite({"a.svg"}, {0, 0, 400, 400}, {});
    list.DrawSprite({"wide.svg"}, {500, 0, 300, 300}, {200, 100, 50, 255});  // tinted, stretched
    list.DrawSprite({"disc.svg"}, {100.5f, 600.25f, 200, 200}, {});         // between pixels
    list.DrawSprite({"missing.svg"}, {0, 900, 100, 100}, {});
    auto draw = [&] {
        renderer.Prepare(list);
        renderer.BeginFrame();
        list.Replay(renderer);
        renderer.EndFrame();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer.ReadFrame(rgba, w, h));
        return rgba;
    };
    std::vector<uint8_t> drawn = draw();
    renderer.ClearCaches();

    renderer.Prefetch(list, renderer.DrawMark());
    renderer.FinishPrefetch();
    EXPECT_FALSE(renderer.Prefetching());
    EXPECT_TRUE(renderer.HasRaster("a.svg"));
    long before = renderer.RasterisedOnDemand();
    std::vector<uint8_t> ahead = draw();
    // Only the missing one is tried again (a failure is not kept from a prefetch).
    EXPECT_EQ(renderer.RasterisedOnDemand() - before, 1);
    EXPECT_TRUE(ahead == drawn);

    // A sprite sliding between pixels keeps one raster.
    before = renderer.RasterisedOnDemand();
    for (float y : {600.0f, 600.5f, 601.75f}) {
        renderer.BeginFrame();
        renderer.DrawSprite({"disc.svg"}, {100, y, 200, 200}, {});
        renderer.EndFrame();
    }
    EXPECT_EQ(renderer.RasterisedOnDemand(), before);
}

// Leaving a place drops what only it drew; what is on show is kept even in a frame long
// since drawn (a still window draws nothing new); what is made ahead stays within the budget.
TEST_F(RendererTest, PrefetchKeepsToTheBudgetAndSparesWhatIsOnShow) {
    const size_t one = 400 * 400 * 4;
    renderer.BeginFrame();
    renderer.DrawSprite({"b.svg"}, {0, 0, 400, 400}, {});  // the place left behind
    renderer.EndFrame();
    long moved = renderer.DrawMark() + 1;
    renderer.BeginFrame();
    renderer.DrawSprite({"a.svg"}, {0, 0, 400, 400}, {});  // the new place, on show
    renderer.EndFrame();

    renderer.SetRasterBudget(2 * one + one / 2);
    DrawList ahead;
    ahead.DrawSprite({"wide.svg"}, {0, 0, 400, 200}, {});  // half a raster: fits
    ahead.DrawSprite({"b.svg"}, {0, 0, 400, 400}, {200, 200, 200, 255});  // fits
    ahead.DrawSprite({"disc.svg"}, {0, 0, 400, 400}, {});                // would not fit
    renderer.Prefetch(ahead, moved + 5);
    renderer.FinishPrefetch();
    EXPECT_FALSE(renderer.HasRaster("disc.svg"));
    EXPECT_TRUE(renderer.HasRaster("a.svg"));
    EXPECT_TRUE(renderer.HasRaster("wide.svg"));
    EXPECT_EQ(renderer.RasterBytes(), one + one / 2 + one);  // a, wide and the tinted b
    EXPECT_LE(renderer.RasterBytes(), 2 * one + one / 2);

    // The untinted b was the left place's own: it went.
    long before = renderer.RasterisedOnDemand();
    renderer.BeginFrame();
    renderer.DrawSprite({"b.svg"}, {0, 0, 400, 400}, {});
    renderer.EndFrame();
    EXPECT_EQ(renderer.RasterisedOnDemand() - before, 1);
}

TEST_F(RendererTest, APressedButtonTintsItsOwnShape) {
    struct Case {
        const char* what;
        const char* sprite;  // "" : a plain colour image; nullptr: no image at all
        Rect rect;
        int insideX, insideY;
        Color inside;  // the picture under the finger, darkened
        int cornerX, cornerY;
        Color corner;  // what a rectangle would have darkened
    };
    const Color white{255, 255, 255, 255};
    const Case cases[] = {
        {"round sprite", "disc.svg", {0, 0, 200, 200}, 100, 100, {0, 185, 0, 255}, 3, 3, white},
        {"hotspot", nullptr, {300, 0, 200, 100}, 400, 50, {185, 185, 185, 255}, 301, 1, white},
        {"plain colour", "", {600, 0, 100, 100}, 650, 50, {185, 0, 0, 255}, 601, 1, {185, 0, 0, 255}},
    };
    std::vector<std::pair<Obj, Rect>> buttons;
    for (const Case& c : cases) {
        Obj o = World::Get().Create(c.what);
        o.SetLocalRect(c.rect);
        if (c.sprite) {
            Image* image = o.AddComponent<Image>();
            if (*c.sprite) image->sprite = {c.sprite};
            else image->color = {255, 0, 0, 255};
        }
        o.AddComponent<Button>()->SetPressed(true);
        buttons.push_back({o, c.rect});
    }
    renderer.BeginFrame();
    renderer.FillRect(kFull, white);
    for (auto& [o, rect] : buttons)
        for (auto& component : o.Get()->components) component->Draw(renderer, rect);
    renderer.EndFrame();
    for (const Case& c : cases) {
        ExpectNear(At(c.insideX, c.insideY), c.inside, 2, c.what);
        ExpectNear(At(c.cornerX, c.cornerY), c.corner, 2, c.what);
    }
    World::Get().Reset();
}

// A picture drawn in bands on several threads is the picture drawn whole: long slanted edges
// (stepped in fixed point from their top) cross the bands without a seam or a shift.
TEST_F(RendererTest, APictureInBandsIsThePictureWhole) {
    root.Write("slant.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"1000\" viewBox=\"0 0 300 1000\">"
               "<path d=\"M0,0 L300,0 L37,1000 Z\" fill=\"#c08040\" stroke=\"#202020\" stroke-width=\"7\"/>"
               "<circle cx=\"150\" cy=\"-50\" r=\"400\" fill=\"#4080c0\" fill-opacity=\"0.5\"/></svg>");
    std::string file = root.Path() + "/slant.svg", error;
    std::vector<uint8_t> whole, banded;
    int w = 0, h = 0, bw = 0, bh = 0;
    SDL_Surface* one = SvgRaster::Load(file, 600, 2000, error, 1);
    ASSERT_NE(one, nullptr) << error;
    SvgRaster::Read(one, whole, w, h);
    SvgRaster::Free(one);
    for (int bands : {2, 3, 7}) {
        SDL_Surface* many = SvgRaster::Load(file, 600, 2000, error, bands);
        ASSERT_NE(many, nullptr) << error;
        SvgRaster::Read(many, banded, bw, bh);
        SvgRaster::Free(many);
        ASSERT_EQ(bw, w);
        ASSERT_EQ(bh, h);
        int worst = 0;
        for (size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, std::abs(int(whole[i]) - int(banded[i])));
        EXPECT_EQ(worst, 0) << bands << " bands";
    }
    // Drawn a few rows at a time, as a page's idle frames do.
    SvgRaster::Steps steps(file, 600, 2000);
    int slices = 0;
    while (!steps.Step(37)) ++slices;
    EXPECT_GT(slices, 10);
    SDL_Surface* sliced = steps.Take(error);
    ASSERT_NE(sliced, nullptr) << error;
    SvgRaster::Read(sliced, banded, bw, bh);
    SvgRaster::Free(sliced);
    EXPECT_TRUE(banded == whole);
    SvgRaster::Steps broken(root.Path() + "/none.svg", 10, 10);
    EXPECT_TRUE(broken.Step(1));
    EXPECT_EQ(broken.Take(error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
