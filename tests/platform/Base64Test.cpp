#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Base64.h"

using engine::Base64;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST(Base64Test, Rfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64::Encode(Bytes(c.plain)), c.encoded);
        std::vector<uint8_t> out;
        ASSERT_TRUE(Base64::Decode(c.encoded, out));
        EXPECT_EQ(out, Bytes(c.plain));
    }
}

TEST(Base64Test, EveryByteValueAndBothEndsOfTheAlphabet) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    const std::string text = Base64::Encode(all);
    std::vector<uint8_t> out;
    ASSERT_TRUE(Base64::Decode(text, out));
    EXPECT_EQ(out, all);

    // 0xFB 0xFF 0xBF uses '+' and '/', the two characters that differ between alphabets.
    const std::vector<uint8_t> high = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64::Encode(high), "+/+/");
    EXPECT_EQ(Base64::Encode(std::vector<uint8_t>{0, 0, 0}), "AAAA");
}

TEST(Base64Test, RandomBytesRoundTrip) {
    std::mt19937 rng(20240611);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
    for (size_t n : {255, 256, 257, 511, 999, 1000}) lengths.push_back(n);
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> data(n);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        const std::string text = Base64::Encode(data.data(), data.size());
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        std::vector<uint8_t> out;
        ASSERT_TRUE(Base64::Decode(text, out));
        EXPECT_EQ(out, data);
    }
}

TEST(Base64Test, DecodeRejectsEverythingEncodeCannotProduce) {
    const std::string cases[] = {
        "Zg",            // padding missing
        "Zg=",           // padding short
        "Zm9vY",         // length not a multiple of 4
        "Zm9v=",         // stray padding after a full group
        "=Zm9",          // padding first
        "Zm=v",          // padding in the middle of a group
        "Zg==Zm9v",      // padding before the end
        "====",          // padding only
        "A===",          // three padding characters
        "Zm9v====",      // a group of padding only
        "Zm9v\n",        // line break
        "Zm9vYmFy\r\n",  // line break, aligned length
        " Zm9",          // leading space
        "Zm 9",          // inner space
        "Zm9\t",         // tab
        "Zm-v",          // URL-safe alphabet
        "Zm_v",          // URL-safe alphabet
        "Zm.v",          // punctuation
        std::string("Zm\0v", 4),  // NUL
        "Zm\xC3\xA9",    // non-ASCII
        "Zh==",          // left-over bits set (would decode to "f")
        "Zm9=",          // left-over bits set (would decode to "fo")
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(Base64::Decode(text, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(Base64Test, DecodeReplacesPreviousContents) {
    std::vector<uint8_t> out = {9, 9, 9, 9, 9};
    ASSERT_TRUE(Base64::Decode("Zm8=", out));
    EXPECT_EQ(out, Bytes("fo"));
    ASSERT_TRUE(Base64::Decode("", out));
    EXPECT_TRUE(out.empty());
}
