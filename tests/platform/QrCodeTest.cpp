#include <gtest/gtest.h>

#include <string>

#include "platform/QrCode.h"
#include "tests/support/QrScan.h"

using engine::QrCode;

namespace {

// Printable text of the length, varied so no two codewords repeat in step.
std::string Text(int length, int seed) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::string s;
    for (int i = 0; i < length; i++) s.push_back(kChars[(i * 7 + seed * 13 + i / 5) % 65]);
    return s;
}

}  // namespace

TEST(QrCodeTest, ScannerReadsEveryVersionLevelAndMask) {
    ASSERT_TRUE(HaveQrScanner()) << "zbarimg (zbar-tools) is needed";
    // Each version filled to its capacity (the largest block split, the version information
    // from 7 on, the count field's width from 10 on), both levels and all eight masks.
    for (int version = 1; version <= 40; version++) {
        const QrCode::Level level = version % 2 ? QrCode::Level::M : QrCode::Level::L;
        const int mask = version % 8;
        const std::string text = Text(QrCode::Capacity(version, level), version);
        SCOPED_TRACE("version " + std::to_string(version));
        const QrCode code = QrCode::Encode(text, level, mask, version);
        ASSERT_TRUE(code.Valid());
        EXPECT_EQ(code.Version(), version);
        EXPECT_EQ(code.Mask(), mask);
        EXPECT_EQ(ScanQr(code.ToPicture((code.Size() + 8) * 3)), text);
    }
}

TEST(QrCodeTest, ChoosesTheSmallestSymbolAndTheBestMask) {
    // 15 % recovery while a symbol holds it, then 7 %; nothing past the largest.
    const struct {
        int length;
        int version;
        QrCode::Level level;
    } cases[] = {
        {1, 1, QrCode::Level::M},        {14, 1, QrCode::Level::M},     {15, 2, QrCode::Level::M},
        {2331, 40, QrCode::Level::M},    {2332, 36, QrCode::Level::L},  {2953, 40, QrCode::Level::L},
        {2954, 0, QrCode::Level::L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        const QrCode code = QrCode::Encode(Text(c.length, 1));
        if (c.version == 0) {
            EXPECT_FALSE(code.Valid());
            EXPECT_TRUE(code.ToPicture(100).empty());
            continue;
        }
        ASSERT_TRUE(code.Valid());
        EXPECT_EQ(code.Version(), c.version);
        EXPECT_EQ(code.GetLevel(), c.level);
    }
    // The chosen mask reads, and a picture of an odd size keeps whole pixels a module with the
    // quiet zone.
    const std::string text = "https://example.invalid/?code=" + Text(300, 3);
    const QrCode code = QrCode::Encode(text);
    const engine::Picture picture = code.ToPicture(899);
    ASSERT_EQ(picture.width, 899);
    EXPECT_EQ(ScanQr(picture), text);
    const int unit = 899 / (code.Size() + 8);
    const int origin = (899 - unit * code.Size()) / 2;
    EXPECT_GE(origin, 4 * unit);
    for (int i = 0; i < origin; i++) EXPECT_EQ(picture.rgb[(static_cast<size_t>(i) * 899 + static_cast<size_t>(i)) * 3], 255);
    // The finder's corner module.
    EXPECT_EQ(picture.rgb[(static_cast<size_t>(origin) * 899 + static_cast<size_t>(origin)) * 3], 0);
}
