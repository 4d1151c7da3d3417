/*
 * Picks which of a label's two strings to draw, turns its alignment words into a drawing style,
 * and registers its data fields with their check. Draw asks Shown and Style afresh on each call,
 * so a changed field or language flag shows at the next draw. The flag is shared by all labels.
 */
#include "platform/Text.h"

#include "platform/Registry.h"

#include <cstdint>

namespace engine {

void Text::SetText(const std::string& value) {
    text = value;
    ja.clear();  // a text set at run time is already in the right language
}

namespace {
bool g_japanese = false;
}

void Text::SetJapanese(bool japanese) { g_japanese = japanese; }
bool Text::Japanese() { return g_japanese; }

const std::string& Text::Shown() const {
    // A label with no `ja`, including one changed by SetText, falls back to `text` in Japanese
    // too.
    if (!ja.empty() && g_japanese) return ja;
    return text;
}

void Text::Draw(DrawContext& ctx, const Rect& rect) { ctx.DrawText(Shown(), Style(), rect); }

TextStyle Text::Style() const {
    TextStyle style;
    style.size = size;
    style.color = color;
    // A word that matches neither side falls to centre here, and to middle below, without an
    // error; the registered check is what rejects bad words.
    style.align = align == "left" ? Align::Left : align == "right" ? Align::Right : Align::Center;
    style.valign = valign == "top" ? VAlign::Top : valign == "bottom" ? VAlign::Bottom : VAlign::Middle;
    style.wrap = wrap;
    style.fixedBox = fixedBox;
    return style;
}

bool Text::ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE3 starts three bytes. A stray continuation
        // byte such as 0x80 gives 0 and fails.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // Keeps the lead byte's payload bits, then adds six per continuation byte: E3 81 82 goes
        // 0x3, 0xC1, 0x3042.
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and beyond the last code point are not UTF-8.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // `least` is indexed by length: C0 80 decodes to 0 in two bytes, below 0x80, so it is
        // refused.
        if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += n;
    }
    return true;
}

std::string Text::CheckLanguages(const std::string& text, const std::string& ja) {
    if (!ValidUtf8(text)) return "the text is not valid UTF-8";
    if (!ValidUtf8(ja)) return "its 'ja' is not valid UTF-8";
    // Numbers, marks, letters and short labels (a dial's A to D, a syllable's romaji, OFF)
    // read the same in both; words need their Japanese, or a Japanese player silently gets
    // English.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (ja.empty()) {
        // Counts adjacent ASCII letters, and any other byte resets it: "OFF" stops at 3 and
        // passes, "Play" reaches 4 and needs a `ja`.
        int run = 0;
        for (char c : text)
            if ((run = letter(c) ? run + 1 : 0) >= 4) return "the text \"" + text.substr(0, 40) + "\" has no 'ja'";
    }
    return "";
}

void RegisterTextWidget() {
    Script<Text>()
                            .Field("text", &Text::text)
                            .Field("ja", &Text::ja)
                            .Field("size", &Text::size)
                            .Field("color", &Text::color)
                            .Field("align", &Text::align)
                            .Field("valign", &Text::valign)
                            .Field("wrap", &Text::wrap)
                            .Field("fixedBox", &Text::fixedBox)
                            .Validate([](Text& t) -> std::string {
                                bool ok = (t.align == "left" || t.align == "center" || t.align == "right") &&
                                          (t.valign == "top" || t.valign == "middle" || t.valign == "bottom");
                                // An empty string means valid; bad alignment is reported before
                                // any language problem.
                                return ok ? Text::CheckLanguages(t.text, t.ja) : "bad align/valign";
                            })
                            .Register();
}

}  // namespace engine
