/*
 * Turns hex colour text into RGBA bytes, in upper or lower case, with alpha optional.
 */
#include "platform/Types.h"

#include <cctype>

namespace engine {

bool Color::Parse(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto hex = [&](size_t i, uint8_t& v) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        v = static_cast<uint8_t>(value);
        return true;
    };
    // Filled in a local, so a bad digit leaves out untouched; "#FF8000" gives 255, 128, 0 and the
    // opaque alpha of 255.
    Color c;
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    c.a = 255;
    if (text.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
}

}  // namespace engine
