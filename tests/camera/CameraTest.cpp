#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/CameraModeController.h"
#include "camera/DataManager.h"
#include "platform/Base64.h"
#include "platform/Imaging.h"
#include "tests/support/GameHarness.h"

namespace {

using Rect = CameraModeController::CaptureRect;

TEST(CaptureRectTest, StageAreaInScreenPixels) {
    struct Case {
        engine::Rect stage;
        float screenWidth;
        Rect expected;
    };
    const Case cases[] = {
        // The game's layout: 300 px of inventory bar and banner below the stage.
        {{0, 120, 1080, 1500}, 1080, {0, 300, 1080, 1500}},
        {{0, 120, 1080, 1500}, 540, {0, 150, 540, 750}},
        // Products are truncated, not rounded.
        {{0, 120, 1080, 1500}, 1000, {0, 277, 1000, 1388}},
        {{0, 0, 1080, 1500}, 1080, {0, 420, 1080, 1500}},
    };
    for (const Case& c : cases) {
        Rect r = CameraModeController::CaptureRectFor(c.stage, {0.5f, 0.5f}, 1920, c.screenWidth);
        EXPECT_EQ(r, c.expected) << "stage y " << c.stage.y << ", screen " << c.screenWidth << ": " << r.minX << ","
                                 << r.minY << "," << r.maxX << "," << r.maxY;
    }
}

TEST(CaptureRectTest, PictureIsTheStageAlone) {
    // A frame whose stage rows are red and the rest blue.
    const int w = 1080, h = 1920;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            bool stage = y >= 120 && y < 1620;
            p[0] = stage ? 255 : 0, p[1] = 0, p[2] = stage ? 0 : 255, p[3] = 255;
        }
    Rect r = CameraModeController::CaptureRectFor({0, 120, 1080, 1500}, {0.5f, 0.5f}, 1920, w);
    engine::Picture pic = engine::Imaging::FromPixels(rgba.data(), w, h, w * 4, r.minX, r.minY, r.maxX, r.maxY, true);
    ASSERT_EQ(pic.width, 1080);
    ASSERT_EQ(pic.height, 1500);
    for (size_t i : {size_t{0}, pic.rgb.size() - 3}) EXPECT_EQ(pic.rgb[i], 255) << i;
    for (size_t i : {size_t{2}, pic.rgb.size() - 1}) EXPECT_EQ(pic.rgb[i], 0) << i;
}

class AlbumTest : public ::testing::Test {
protected:
    GameHarness game;

    static std::string Jpeg(int w, int h) {
        engine::Picture p;
        p.width = w, p.height = h;
        p.rgb.assign(static_cast<size_t>(w) * h * 3, 128);
        return engine::Base64::Encode(engine::Imaging::EncodeJpeg(p, 75));
    }
};

TEST_F(AlbumTest, UndecodableValuesShowAsEmptySlotsBesideGoodOnes) {
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    DataManager* album = DataManager::instance;
    ASSERT_NE(album, nullptr);
    const std::string good = Jpeg(36, 50);
    game.Store().SetString("ScreenShot0", "not base64 at all");
    game.Store().SetString("ScreenShot1", engine::Base64::Encode(std::vector<uint8_t>{'n', 'o', ' ', 'j', 'p', 'g'}));
    game.Store().SetString("ScreenShot2", good);
    album->Load();
    ASSERT_EQ(album->pictures.size(), 4u);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(album->pictures[i], nullptr) << i;
        EXPECT_EQ(album->picbyte[i], "") << i;
    }
    ASSERT_NE(album->pictures[2], nullptr);
    EXPECT_EQ(album->pictures[2]->width, 36);
    EXPECT_EQ(album->pictures[2]->height, 50);
    EXPECT_EQ(album->picbyte[2], good);
}

TEST_F(AlbumTest, AnUnchangedPhotographKeepsItsStoredText) {
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    DataManager* album = DataManager::instance;
    const std::string stored = Jpeg(36, 50);
    game.Store().SetString("ScreenShot2", stored);
    album->Load();
    album->Save();
    album->Save();
    EXPECT_EQ(game.Reread()->GetString("ScreenShot2", ""), stored);

    // A new photograph in the slot is encoded; a thrown-away one is stored empty.
    auto fresh = std::make_shared<engine::Picture>();
    fresh->width = 20, fresh->height = 28;
    fresh->rgb.assign(20 * 28 * 3, 200);
    album->pictures[2] = fresh;
    album->pictures[0] = nullptr;
    album->Save();
    std::string text = game.Reread()->GetString("ScreenShot2", "");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::Base64::Decode(text, bytes));
    EXPECT_EQ(engine::Imaging::Decode(bytes).width, 20);
    EXPECT_EQ(game.Reread()->GetString("ScreenShot0", "x"), "");
}

// The album emptied behind an open game screen (the debug shortcut): the next opening shows
// the slot empty, not the old thumbnail beside the empty-slot icon.
TEST_F(AlbumTest, ReopeningAfterTheStoreIsClearedShowsNoStaleThumbnail) {
    for (const char* line : {"launch GameScene", "tap CameraModeController.FilmingModeOn",
                             "tap CameraModeController.BoxSelect 1", "tap CameraModeController.FilmingButtonClick",
                             "frames 2", "expect shown SS2/SS", "tap CameraModeController.FilmingModeOff",
                             "keys LeftShift C", "expect store ScreenShot1 absent",
                             "tap CameraModeController.FilmingModeOn", "expect shown SS2/icon", "expect hidden SS2/SS"})
        ASSERT_TRUE(game.Run(line)) << line << ": " << game.Error();
    EXPECT_EQ(DataManager::instance->pictures[1], nullptr);
}

}  // namespace
