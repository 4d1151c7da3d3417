/*
 * Builds small Ogg streams in memory and checks what VorbisInfo reads from them: the sample rate,
 * the sample count and the length in seconds. Page wraps a body in a page header, IdHeader makes
 * the body of the first page, and Cat joins pages into a file. The damaged inputs start from the
 * same helpers, each spoiled in one way, and are matched to a part of the error text. The last
 * test reads real sound files from the game data instead.
 */
#include "platform/VorbisInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::VorbisInfo;

namespace {

using Bytes = std::vector<unsigned char>;

// One Ogg page around a body (the checksum is not checked, so it stays zero).
Bytes Page(const Bytes& body, int64_t granule, uint32_t serial = 7) {
    Bytes p = {'O', 'g', 'g', 'S', 0, 0};
    // The position is written lowest byte first. Going through an unsigned type turns -1 into
    // eight bytes of 255, the mark for a page on which no packet ends.
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i)));
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<unsigned char>(serial >> (8 * i)));
    for (int i = 0; i < 8; ++i) p.push_back(0);  // sequence number, checksum
    size_t left = body.size();
    Bytes lacing;
    // A packet's length is the sum of its lacing values and ends at the first one below 255. A
    // body of 300 gives 255 and 45; one of exactly 255 gives 255 and 0, so the last value is added
    // even when it is zero.
    while (left >= 255) {
        lacing.push_back(255);
        left -= 255;
    }
    lacing.push_back(static_cast<unsigned char>(left));
    // The count is a single byte, so a body can be at most 65024 bytes long.
    p.push_back(static_cast<unsigned char>(lacing.size()));
    p.insert(p.end(), lacing.begin(), lacing.end());
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

Bytes IdHeader(uint32_t rate, unsigned char channels = 1) {
    Bytes b = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, channels};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(rate >> (8 * i)));
    // Pads to the 30 bytes of an identification header; the fields after the rate stay zero.
    b.resize(30, 0);
    return b;
}

Bytes Cat(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(VorbisInfoTest, LengthIsTheLastGranuleOverTheRate) {
    // Audio pages, one with no packet ending on it (-1), and a page of another stream.
    Bytes file = Cat({Page(IdHeader(22050), 0), Page(Bytes(40, 3), 0), Page(Bytes(300, 5), 11025),
                      Page(Bytes(10, 5), -1), Page(Bytes(10, 5), 99999, 8), Page(Bytes(20, 5), 44100)});
    VorbisInfo info;
    std::string error;
    ASSERT_TRUE(VorbisInfo::Parse(file, info, error)) << error;
    EXPECT_EQ(info.rate, 22050);
    // The last page of stream 7 ends at 44100, and 44100 / 22050 is 2 seconds. Taking the 99999 of
    // stream 8 or the -1 would give another length.
    EXPECT_EQ(info.samples, 44100);
    EXPECT_DOUBLE_EQ(info.Seconds(), 2.0);
}

TEST(VorbisInfoTest, DamagedFilesAreErrorsNotLengths) {
    const Bytes good = Cat({Page(IdHeader(22050), 0), Page(Bytes(20, 5), 22050)});
    Bytes truncated = good;
    // Takes 5 of the last page's 20 body bytes, leaving its header whole.
    truncated.resize(good.size() - 5);
    Bytes cutInHeader = good;
    // A page header has 27 bytes before its lacing values, so 20 bytes end inside the first one.
    cutInHeader.resize(20);
    Bytes trailingJunk = Cat({good, Bytes{'x', 'y'}});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg file"},
        {"cut inside a page header", cutInHeader, "not an Ogg file"},
        {"cut inside a page body", truncated, "truncated Ogg page"},
        {"junk after the last page", trailingJunk, "damaged Ogg page"},
        {"another codec", Cat({Page(Bytes(30, 'O'), 0), Page(Bytes(20, 5), 22050)}), "not an Ogg Vorbis stream"},
        {"no sample rate", Cat({Page(IdHeader(0), 0), Page(Bytes(20, 5), 22050)}), "without a sample rate"},
        {"no channels", Cat({Page(IdHeader(22050, 0), 0), Page(Bytes(20, 5), 22050)}), "unsupported"},
        {"headers only", Page(IdHeader(22050), 0), "without audio"},
        {"no page ends a packet", Cat({Page(IdHeader(22050), 0), Page(Bytes(20, 5), -1)}), "without audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VorbisInfo info;
        // Starting values no case would produce, so a parse that writes before it fails shows up
        // in the check on samples.
        info.rate = 1;
        info.samples = 1;
        std::string error;
        EXPECT_FALSE(VorbisInfo::Parse(c.bytes, info, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(info.samples, 1) << "a failed parse leaves the result alone";
    }
}

TEST(VorbisInfoTest, ReadsTheCommittedMusic) {
    VorbisInfo info;
    std::string error;
    ASSERT_TRUE(VorbisInfo::ReadFile(std::string(GAME_DATA_ROOT) + "/sounds/bgm0.ogg", info, error)) << error;
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.samples, 353280);
    EXPECT_TRUE(VorbisInfo::LooksLikeOgg(std::string(GAME_DATA_ROOT) + "/sounds/bgm0.ogg"));
    EXPECT_FALSE(VorbisInfo::LooksLikeOgg(std::string(GAME_DATA_ROOT) + "/sounds/se0.wav"));
    EXPECT_FALSE(VorbisInfo::ReadFile(std::string(GAME_DATA_ROOT) + "/sounds/missing.ogg", info, error));
}

}  // namespace
