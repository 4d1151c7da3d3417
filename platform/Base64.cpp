/*
 * Converts bytes to Base64 text and back, packing three bytes or four characters into one 24-bit
 * value at a time. Both directions rest on one alphabet: encoding indexes it, and decoding uses a
 * reverse table built from it at compile time. Decode checks the length first, then the full
 * groups, then the padded tail.
 */
#include "platform/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Valid entries are 0 to 63, so a set top bit can mark a bad character. Zero could not, as it is
// the value of 'A'.
constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(const uint8_t* data, size_t size) {
    std::string out;
    if (size == 0 || data == nullptr) return out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize((size + 2) / 3 * 4);
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
        o += 4;
    }
    const size_t rest = size - i;
    if (rest == 1) {
        // The 8 bits fill two characters, the second ending in four zero bits: "M" (0x4D) becomes
        // "TQ==".
        const uint32_t v = uint32_t(data[i]) << 16;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = '=';
        o[3] = '=';
    } else if (rest == 2) {
        // Sixteen bits fill three characters, the last ending in two zero bits: "Ma" becomes
        // "TWE=".
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = '=';
    }
    return out;
}

std::string Base64::Encode(const std::vector<uint8_t>& data) { return Encode(data.data(), data.size()); }

bool Base64::Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    const size_t n = text.size();
    if (n == 0) return true;
    if (n % 4 != 0) return false;

    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    size_t padding = 0;
    // The length is at least 4 here, so both reads are in range. An '=' further forward is refused
    // by the table lookups.
    if (in[n - 1] == '=') padding = (in[n - 2] == '=') ? 2 : 1;

    // For "TQ==" this is 4 / 4 * 3 - 2 = 1 byte.
    out.resize(n / 4 * 3 - padding);
    uint8_t* o = out.data();
    // A padded group is held back because it yields fewer than three bytes.
    const size_t fullQuads = n / 4 - (padding ? 1 : 0);
    for (size_t q = 0; q < fullQuads; ++q, in += 4, o += 3) {
        const uint32_t a = kDecode[in[0]], b = kDecode[in[1]], c = kDecode[in[2]], d = kDecode[in[3]];
        // Any invalid character has the top bit set, so one test covers all four.
        if ((a | b | c | d) & 0x80) {
            out.clear();
            return false;
        }
        const uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
        o[0] = static_cast<uint8_t>(v >> 16);
        o[1] = static_cast<uint8_t>(v >> 8);
        o[2] = static_cast<uint8_t>(v);
    }
    if (padding) {
        const uint32_t a = kDecode[in[0]], b = kDecode[in[1]];
        // With two '=' the third character is padding, and looking it up would give kInvalid.
        const uint32_t c = padding == 1 ? kDecode[in[2]] : 0;
        // A non-canonical tail (left-over bits set) is rejected.
        const uint32_t leftover = padding == 2 ? (b & 0x0F) : (c & 0x03);
        if (((a | b | c) & 0x80) || leftover != 0) {
            out.clear();
            return false;
        }
        const uint32_t v = (a << 18) | (b << 12) | (c << 6);
        o[0] = static_cast<uint8_t>(v >> 16);
        if (padding == 1) o[1] = static_cast<uint8_t>(v >> 8);
    }
    return true;
}

}  // namespace engine
