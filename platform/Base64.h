#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Base64 with the standard alphabet (A-Z a-z 0-9 + /), '=' padding, no line breaks.
class Base64 {
public:
    static std::string Encode(const uint8_t* data, size_t size);
    static std::string Encode(const std::vector<uint8_t>& data);

    // Strict: accepts only what Encode can produce. Rejected are lengths that are not a
    // multiple of 4, characters outside the alphabet (whitespace included), '=' anywhere
    // but the last one or two places, and non-zero bits left over in the last character,
    // so every accepted text has exactly one decoding and re-encodes to itself.
    // On failure `out` is empty.
    static bool Decode(const std::string& text, std::vector<uint8_t>& out);
};

}  // namespace engine
