/*
 * Covers the camera from the captured area to the stored album. The first tests work out the
 * stage's rectangle on screen and cut a picture with it. The album tests launch the game, put
 * texts into the ScreenShot keys and call Load or Save on the DataManager, whose pictures and
 * picbyte hold each slot's decoded image and its stored text. Some go through play script lines
 * instead, to reach the same album by way of the screens.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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
    // minY counts up from the bottom of the screen, and maxX and maxY hold the width and height.
    // In the first case 1920 - (120 + 1500) = 300. At width 1000 the scale is 1000 / 1080, so 300
    // becomes 277.7 and is cut to 277, and 1500 becomes 1388.8 and is cut to 1388.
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
            // Rows run from the top here, while the rectangle counts from the bottom: skipping 300
            // rows there and taking 1500 gives exactly rows 120 to 1619.
            bool stage = y >= 120 && y < 1620;
            p[0] = stage ? 255 : 0, p[1] = 0, p[2] = stage ? 0 : 255, p[3] = 255;
        }
    Rect r = CameraModeController::CaptureRectFor({0, 120, 1080, 1500}, {0.5f, 0.5f}, 1920, w);
    engine::Picture pic = engine::Imaging::FromPixels(rgba.data(), w, h, w * 4, r.minX, r.minY, r.maxX, r.maxY, true);
    ASSERT_EQ(pic.width, 1080);
    ASSERT_EQ(pic.height, 1500);
    // Looks at the first and last pixel, three bytes each: red must be 255 and blue 0 at both
    // ends. An area one row too high or too low would bring a blue row in at one of them.
    for (size_t i : {size_t{0}, pic.rgb.size() - 3}) EXPECT_EQ(pic.rgb[i], 255) << i;
    for (size_t i : {size_t{2}, pic.rgb.size() - 1}) EXPECT_EQ(pic.rgb[i], 0) << i;
}

class AlbumTest : public ::testing::Test {
protected:
    GameHarness game;

    // A plain grey picture in the form the store keeps: JPEG bytes as Base64 text.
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
    // Slots fail at different stages: slot 0 is no encoded picture, slot 1 is well-formed Base64
    // of bytes that are no JPEG, and slot 3 is not written here. The good slot 2 stands between
    // them, so one failure must not end the loading of the rest.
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

// Only pictures this game could have made are decoded: none larger than its canvas, none
// whose decoding would take more than a few passes. A refused slot shows as empty.
TEST_F(AlbumTest, PicturesTheGameCouldNotHaveMadeAreRefusedBeforeDecoding) {
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/tests/camera/progressive.jpg", std::ios::binary);
    const std::vector<uint8_t> progressive{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(progressive.size(), 100u);
    // The same file with its last scan (from its start-of-scan marker to the end marker) repeated.
    std::vector<uint8_t> repeated = progressive;
    size_t lastScan = 0;
    // Keeps the last match. The pair FF DA cannot turn up inside compressed scan data, where JPEG
    // follows a literal FF with a zero byte.
    for (size_t i = 2; i + 1 < progressive.size(); ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) lastScan = i;
    ASSERT_GT(lastScan, 0u);
    // Leaves out the two bytes of the end marker. They are also cut from the copy and put back
    // after the added scans, so the file ends properly with the last scan present 1001 times.
    const std::vector<uint8_t> scan(progressive.begin() + lastScan, progressive.end() - 2);
    repeated.resize(repeated.size() - 2);
    for (int n = 0; n < 1000; ++n) repeated.insert(repeated.end(), scan.begin(), scan.end());
    repeated.push_back(0xFF);
    repeated.push_back(0xD9);

    struct Case {
        const char* name;
        std::string value;
        bool shown;
    };
    // The oversized pictures exceed the canvas by one pixel on one side and are tiny on the other,
    // so only that side can be the reason for refusal. The whole canvas, 1080 by 1920, is still
    // accepted.
    const std::vector<Case> cases = {
        {"a progressive picture", engine::Base64::Encode(progressive), true},
        {"one scan repeated a thousand times", engine::Base64::Encode(repeated), false},
        {"wider than the canvas", Jpeg(1081, 8), false},
        {"taller than the canvas", Jpeg(8, 1921), false},
        {"a whole canvas", Jpeg(1080, 1920), true},
    };
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    DataManager* album = DataManager::instance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one slot, so a refused value after a good one also shows that the
        // earlier picture does not linger.
        game.Store().SetString("ScreenShot1", c.value);
        album->Load();
        EXPECT_EQ(album->pictures[1] != nullptr, c.shown);
        EXPECT_EQ(album->picbyte[1].empty(), !c.shown);
    }
}

// Screens and camera openings reload the album; a slot is decoded again only when its
// stored text has changed.
TEST_F(AlbumTest, EachSlotIsDecodedOncePerChange) {
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    DataManager* album = DataManager::instance;
    game.Store().SetString("ScreenShot0", Jpeg(30, 40));
    album->Load();
    // This copy of the shared pointer keeps the picture alive, so a newly decoded one cannot land
    // at the same address and pass the comparison below.
    const auto first = album->pictures[0];
    ASSERT_NE(first, nullptr);
    // Opens and closes the camera, visits the hint screen and returns, then opens the camera
    // again, each a chance to reload the album.
    for (const char* line : {"tap CameraModeController.FilmingModeOn", "tap CameraModeController.FilmingModeOff",
                             "tap HintbuttonManager.Onclick_hintbutton", "wait-screen HintOkScene",
                             "tap HintOkManager.BackClick", "wait-screen GameScene",
                             "tap CameraModeController.FilmingModeOn"})
        ASSERT_TRUE(game.Run(line)) << line << ": " << game.Error();
    // Read through instance again, because the screens have changed since album was taken.
    EXPECT_EQ(DataManager::instance->pictures[0], first);
    // One pixel wider than before, so the width tells the new picture from the old.
    game.Store().SetString("ScreenShot0", Jpeg(31, 40));
    DataManager::instance->Load();
    ASSERT_NE(DataManager::instance->pictures[0], nullptr);
    EXPECT_EQ(DataManager::instance->pictures[0]->width, 31);
}

TEST_F(AlbumTest, AnUnchangedPhotographKeepsItsStoredText) {
    ASSERT_TRUE(game.Launch("GameScene")) << game.Error();
    DataManager* album = DataManager::instance;
    const std::string stored = Jpeg(36, 50);
    game.Store().SetString("ScreenShot2", stored);
    album->Load();
    // JPEG loses detail, so encoding the decoded picture again could give another text. Equality
    // after two saves shows that the stored text was kept.
    album->Save();
    album->Save();
    EXPECT_EQ(game.Reread()->GetString("ScreenShot2", ""), stored);

    // A new photograph in the slot is encoded; a thrown-away one is stored empty.
    auto fresh = std::make_shared<engine::Picture>();
    fresh->width = 20, fresh->height = 28;
    fresh->rgb.assign(20 * 28 * 3, 200);
    // Only the picture is replaced and picbyte is left alone, so Save has to notice the change
    // from the picture itself.
    album->pictures[2] = fresh;
    album->pictures[0] = nullptr;
    album->Save();
    std::string text = game.Reread()->GetString("ScreenShot2", "");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::Base64::Decode(text, bytes));
    EXPECT_EQ(engine::Imaging::Decode(bytes).width, 20);
    // The default "x" would come back for an absent key, so an empty result proves that the key
    // was written as empty.
    EXPECT_EQ(game.Reread()->GetString("ScreenShot0", "x"), "");
}

// The album emptied behind an open game screen (the debug shortcut): the next opening shows
// the slot empty, not the old thumbnail beside the empty-slot icon.
TEST_F(AlbumTest, ReopeningAfterTheStoreIsClearedShowsNoStaleThumbnail) {
    // Takes a photograph into slot 1, drawn by SS2, and closes the camera before the keys clear
    // the store. The check that ScreenShot1 is absent comes before reopening, so the last lines
    // really test an opening on an empty store.
    for (const char* line : {"launch GameScene", "tap CameraModeController.FilmingModeOn",
                             "tap CameraModeController.BoxSelect 1", "tap CameraModeController.FilmingButtonClick",
                             "frames 2", "expect shown SS2/SS", "tap CameraModeController.FilmingModeOff",
                             "keys LeftShift C", "expect store ScreenShot1 absent",
                             "tap CameraModeController.FilmingModeOn", "expect shown SS2/icon", "expect hidden SS2/SS"})
        ASSERT_TRUE(game.Run(line)) << line << ": " << game.Error();
    // The decoded picture must be gone as well, not merely hidden.
    EXPECT_EQ(DataManager::instance->pictures[1], nullptr);
}

}  // namespace
