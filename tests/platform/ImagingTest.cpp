#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/Imaging.h"

using engine::Imaging;
using engine::Picture;

namespace {

// Smooth in both directions, so JPEG has little to lose.
Picture Gradient(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.rgb[(size_t(y) * w + x) * 3];
            // At most about one step per pixel, whatever the size.
            px[0] = uint8_t(255 * x / std::max(w - 1, 255));
            px[1] = uint8_t(255 * y / std::max(h - 1, 255));
            px[2] = uint8_t(128 + 64 * (x + y) / std::max(w + h, 128));
        }
    }
    return p;
}

// Every pixel different, so a lossless path must give back exactly this.
Picture Noise(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgb.resize(size_t(w) * h * 3);
    uint32_t s = 12345;
    for (auto& b : p.rgb) {
        s = s * 1103515245u + 12345u;
        b = uint8_t(s >> 16);
    }
    return p;
}

double MeanAbsoluteError(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

// A frame whose pixel (x, y) is R = x, G = y, B = 200, A = 7, with `pad` spare bytes per row
// filled with 0xEE. The buffer is exactly as long as the frame, so ASan sees any overread.
struct Frame {
    int width, height, pitch;
    std::vector<uint8_t> bytes;
    Frame(int w, int h, int pad) : width(w), height(h), pitch(w * 4 + pad), bytes(size_t(pitch) * h, 0xEE) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* px = &bytes[size_t(y) * pitch + size_t(x) * 4];
                px[0] = uint8_t(x);
                px[1] = uint8_t(y);
                px[2] = 200;
                px[3] = 7;
            }
    }
    Picture Crop(int x, int y, int w, int h, bool lowerLeft) const {
        return Imaging::FromPixels(bytes.data(), width, height, pitch, x, y, w, h, lowerLeft);
    }
};

// The picture must be the frame's block with top-left (left, top) in frame rows top-down.
void ExpectBlock(const Picture& p, int left, int top, int w, int h) {
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    ASSERT_EQ(p.rgb.size(), size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = &p.rgb[(size_t(y) * w + x) * 3];
            ASSERT_EQ(px[0], left + x) << "at " << x << "," << y;
            ASSERT_EQ(px[1], top + y) << "at " << x << "," << y;
            ASSERT_EQ(px[2], 200);
        }
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EndsWithEoi(const std::vector<uint8_t>& b) {
    return b.size() >= 2 && b[b.size() - 2] == 0xFF && b.back() == 0xD9;
}

}  // namespace

// --- Read-back ----------------------------------------------------------------------------

TEST(ImagingTest, FromPixelsCropsTopLeftOrigin) {
    const Frame frame(8, 6, 0);
    ExpectBlock(frame.Crop(2, 1, 3, 2, false), 2, 1, 3, 2);
    ExpectBlock(frame.Crop(0, 0, 8, 6, false), 0, 0, 8, 6);
}

TEST(ImagingTest, FromPixelsLowerLeftOriginCountsFromTheBottom) {
    const Frame frame(8, 6, 0);
    // y = 1 from the bottom with height 2: frame rows 3 and 4 (row 5 is the bottom one),
    // and the picture still starts with the upper row.
    ExpectBlock(frame.Crop(2, 1, 3, 2, true), 2, 3, 3, 2);
    ExpectBlock(frame.Crop(0, 0, 8, 1, true), 0, 5, 8, 1);
    ExpectBlock(frame.Crop(0, 5, 8, 1, true), 0, 0, 8, 1);
    ExpectBlock(frame.Crop(0, 0, 8, 6, true), 0, 0, 8, 6);
}

TEST(ImagingTest, FromPixelsHonoursPitchAndDropsAlpha) {
    const Frame frame(5, 4, 12);  // padding bytes are 0xEE and must never show up
    const Picture p = frame.Crop(0, 0, 5, 4, false);
    ExpectBlock(p, 0, 0, 5, 4);
    for (uint8_t b : p.rgb) EXPECT_NE(b, 0xEE);
}

TEST(ImagingTest, FromPixelsClipsToTheFrame) {
    const Frame frame(8, 6, 4);
    const struct {
        int x, y, w, h;
        bool lowerLeft;
        int left, top, cw, ch;  // expected block in top-down frame rows; cw 0 = empty
    } cases[] = {
        {-2, -1, 5, 4, false, 0, 0, 3, 3},             // over the top-left corner
        {6, 4, 5, 5, false, 6, 4, 2, 2},               // over the bottom-right corner
        {-10, -10, 100, 100, false, 0, 0, 8, 6},       // larger than the frame
        {-2, -1, 5, 4, true, 0, 3, 3, 3},              // below the bottom edge, lower-left origin
        {6, 4, 5, 5, true, 6, 0, 2, 2},                // above the top edge, lower-left origin
        {8, 0, 2, 2, false, 0, 0, 0, 0},               // just right of the frame
        {0, 6, 2, 2, false, 0, 0, 0, 0},               // just below the frame
        {-2, 0, 2, 2, false, 0, 0, 0, 0},              // just left of the frame
        {0, 6, 2, 2, true, 0, 0, 0, 0},                // just above, lower-left origin
        {0, -2, 2, 2, true, 0, 0, 0, 0},               // just below, lower-left origin
        {0, 0, 0, 3, false, 0, 0, 0, 0},               // zero width
        {0, 0, 3, -1, false, 0, 0, 0, 0},              // negative height
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, 0, 0, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, 0, 0, 0, 0},
        {-1, -5, INT_MAX, INT_MAX, false, 0, 0, 8, 6},
        {0, INT_MIN, 8, INT_MAX, false, 0, 0, 0, 0},      // ends just above the frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h
                                        << (c.lowerLeft ? " lower-left" : ""));
        const Picture p = frame.Crop(c.x, c.y, c.w, c.h, c.lowerLeft);
        if (c.cw == 0) {
            EXPECT_TRUE(p.empty());
            EXPECT_TRUE(p.rgb.empty());
        } else {
            ExpectBlock(p, c.left, c.top, c.cw, c.ch);
        }
    }
}

TEST(ImagingTest, FromPixelsRejectsBadFrames) {
    const Frame frame(8, 6, 0);
    EXPECT_TRUE(Imaging::FromPixels(nullptr, 8, 6, 32, 0, 0, 8, 6, false).empty());
    EXPECT_TRUE(Imaging::FromPixels(frame.bytes.data(), 8, 6, 31, 0, 0, 8, 6, false).empty());  // pitch too short
    EXPECT_TRUE(Imaging::FromPixels(frame.bytes.data(), 0, 6, 32, 0, 0, 8, 6, false).empty());
    EXPECT_TRUE(Imaging::FromPixels(frame.bytes.data(), 8, -1, 32, 0, 0, 8, 6, false).empty());
}

// --- JPEG ---------------------------------------------------------------------------------

TEST(ImagingTest, JpegRoundTripKeepsSizeAndIsClose) {
    for (auto [w, h] : {std::pair{320, 240}, std::pair{1, 1}, std::pair{17, 3}, std::pair{3, 33}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const Picture original = Gradient(w, h);
        const std::vector<uint8_t> jpeg = Imaging::EncodeJpeg(original, 75);
        ASSERT_GT(jpeg.size(), 4u);
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_TRUE(EndsWithEoi(jpeg));

        const Picture decoded = Imaging::Decode(jpeg);
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.width, w);
        EXPECT_EQ(decoded.height, h);
        ASSERT_EQ(decoded.rgb.size(), original.rgb.size());
        EXPECT_LT(MeanAbsoluteError(original, decoded), 2.0);
    }
}

TEST(ImagingTest, JpegQualityIsPassedThroughAndClamped) {
    const Picture noise = Noise(96, 64);
    const size_t low = Imaging::EncodeJpeg(noise, 10).size();
    const size_t high = Imaging::EncodeJpeg(noise, 95).size();
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, low * 2);
    EXPECT_EQ(Imaging::EncodeJpeg(noise, -5), Imaging::EncodeJpeg(noise, 1));
    EXPECT_EQ(Imaging::EncodeJpeg(noise, 1000), Imaging::EncodeJpeg(noise, 100));
}

TEST(ImagingTest, EncodersRefuseMalformedPictures) {
    Picture empty;
    Picture shortBuffer = Gradient(10, 10);
    shortBuffer.rgb.resize(shortBuffer.rgb.size() - 1);
    Picture negative = Gradient(4, 4);
    negative.width = -4;
    Picture tooWide = Gradient(1, 1);
    tooWide.width = 70000;  // beyond what JPEG can hold; buffer does not match either
    for (const Picture* p : {&empty, &shortBuffer, &negative, &tooWide}) {
        EXPECT_TRUE(Imaging::EncodeJpeg(*p, 75).empty());
        EXPECT_TRUE(Imaging::EncodePng(*p).empty());
    }
}

// --- PNG ----------------------------------------------------------------------------------

TEST(ImagingTest, PngRoundTripIsExact) {
    const Picture original = Noise(37, 21);
    const std::vector<uint8_t> png = Imaging::EncodePng(original);
    ASSERT_FALSE(png.empty());
    const Picture decoded = Imaging::Decode(png);
    EXPECT_EQ(decoded.width, original.width);
    EXPECT_EQ(decoded.height, original.height);
    EXPECT_EQ(decoded.rgb, original.rgb);
}

TEST(ImagingTest, SavePngWritesADecodableFile) {
    const std::string path = testing::TempDir() + "imaging_test_shot.png";
    std::remove(path.c_str());
    const Picture original = Noise(30, 50);
    ASSERT_TRUE(Imaging::SavePng(original, path));
    const Picture decoded = Imaging::Decode(ReadFile(path));
    EXPECT_EQ(decoded.width, 30);
    EXPECT_EQ(decoded.height, 50);
    EXPECT_EQ(decoded.rgb, original.rgb);
    std::remove(path.c_str());

    EXPECT_FALSE(Imaging::SavePng(original, testing::TempDir() + "no/such/dir/shot.png"));
    EXPECT_FALSE(Imaging::SavePng(Picture{}, path));
    EXPECT_TRUE(ReadFile(path).empty());
}

// --- Bad input ----------------------------------------------------------------------------

TEST(ImagingTest, DecodeGivesNoPictureForForeignOrBrokenBytes) {
    const std::vector<uint8_t> jpeg = Imaging::EncodeJpeg(Gradient(64, 48), 75);
    const std::vector<uint8_t> png = Imaging::EncodePng(Noise(16, 16));
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(png.empty());
    auto prefix = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + n); };
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    auto patched = [](std::vector<uint8_t> b, size_t at, uint8_t value) {
        b.at(at) = value;
        return b;
    };
    size_t sof = 2;  // the baseline frame header: FF C0, length, precision, height, width
    while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"garbage", text("this is not an image at all, honestly")},
        {"GIF header", text("GIF89a\x10\x00\x10\x00\x80\x00\x00")},
        {"BMP header", text(std::string("BM\x36\x00\x0c\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14))},
        {"JPEG start marker only", {0xFF, 0xD8, 0xFF, 0xD9, 0, 0, 0, 0}},
        {"PNG signature only", prefix(png, 8)},
        {"JPEG cut after header", prefix(jpeg, 200)},
        {"JPEG cut in half", prefix(jpeg, jpeg.size() / 2)},
        {"JPEG missing its end marker", prefix(jpeg, jpeg.size() - 2)},
        {"JPEG missing the last byte", prefix(jpeg, jpeg.size() - 1)},
        {"PNG cut in half", prefix(png, png.size() / 2)},
        {"PNG missing IEND", prefix(png, png.size() - 12)},
        {"PNG missing the last byte", prefix(png, png.size() - 1)},
        // The first segment after the start marker claims to run past the end of the file.
        {"JPEG segment length too long", patched(patched(jpeg, 4, 0xFF), 5, 0xF0)},
        // A bit flipped in the pixel data of the PNG breaks its checksum.
        {"PNG bad checksum", patched(png, png.size() - 20, png[png.size() - 20] ^ 0x01)},
        // Headers claiming 100000 x 100000 (PNG) and 65535 x 65535 (JPEG): refused before
        // any memory is asked for.
        {"PNG huge size", patched(patched(patched(patched(png, 17, 0x01), 18, 0x86), 21, 0x01), 22, 0x86)},
        {"JPEG huge size", patched(patched(patched(patched(jpeg, sof + 5, 0xFF), sof + 6, 0xFF), sof + 7, 0xFF),
                                   sof + 8, 0xFF)},
    };
    // Every prefix of the JPEG short of its end marker is "no picture".
    for (size_t n = 0; n + 2 <= jpeg.size(); n += 97) cases.push_back({"JPEG prefix " + std::to_string(n), prefix(jpeg, n)});
    for (size_t n = 0; n + 1 < png.size(); n += 61) cases.push_back({"PNG prefix " + std::to_string(n), prefix(png, n)});

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const Picture p = Imaging::Decode(bytes.data(), bytes.size());
        EXPECT_TRUE(p.empty());
        EXPECT_TRUE(p.rgb.empty());
        EXPECT_EQ(p.width, 0);
    }
    EXPECT_TRUE(Imaging::Decode(nullptr, 100).empty());
}

TEST(ImagingTest, DecodeAcceptsBytesAfterTheJpegEndMarker) {
    std::vector<uint8_t> jpeg = Imaging::EncodeJpeg(Gradient(40, 30), 75);
    jpeg.insert(jpeg.end(), {0x00, 0x00, 0x12, 0x34});
    const Picture p = Imaging::Decode(jpeg);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 30);
}
