/*
 * Turns a string into lines that fit a box. Breaks marks after each byte whether a line may end
 * there, Pieces cuts the text at those marks, Fill packs the pieces into lines at one size, and
 * LayOut repeats Fill at smaller sizes until the block fits or the floor is reached. The marks do
 * not depend on the size, so one set of pieces serves every attempt. LayOut takes its size as
 * given: the shared percentage applies only where a caller passes the size through Scaled.
 */
#include "platform/TextLayout.h"

#include <algorithm>

#if GAME_HAS_UNIBREAK
#include <linebreak.h>
#endif

namespace engine {
namespace TextLayout {

namespace {

int g_scale = 100;

// Decodes the code point at `i`, moving `i` past it; a broken sequence reads as one byte.
uint32_t Next(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps s[i + k] below inside the string: a lead byte whose sequence would run past the end is
    // taken alone.
    if (i + extra >= s.size()) extra = 0;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += 1 + extra;
    return cp;
}

// The middle dot U+30FB is left out, so an allowed break after it stays a normal one and joined
// words can part there.
bool Katakana(uint32_t cp) { return (cp >= 0x30A1 && cp <= 0x30FA) || cp == 0x30FC; }

// Break kinds after each byte (the library's values), and one of our own.
constexpr char kMust = 0;
constexpr char kAllow = 1;
constexpr char kNo = 2;
constexpr char kWeak = 9;  // inside a katakana word: only when the word is wider than a line

#if GAME_HAS_UNIBREAK
bool HasJapanese(const std::string& s) {
    for (size_t i = 0; i < s.size();)
        if (Next(s, i) >= 0x3000) return true;
    return false;
}

void LibraryBreaks(const std::string& text, std::vector<char>& brks) {
    // Breaks reads the library's output directly through these constants, so a differing value
    // must stop the build.
    static_assert(LINEBREAK_MUSTBREAK == kMust && LINEBREAK_ALLOWBREAK == kAllow && LINEBREAK_NOBREAK == kNo);
    static const bool initialised = (init_linebreak(), true);
    (void)initialised;
    // Writes one mark per byte, so `brks` must already be as long as the text. Bytes inside a
    // character get a value that matches none of ours and so never cut it.
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), HasJapanese(text) ? "ja" : "en",
                        brks.data());
}
#else
// Where the library is missing (a web build without it): after spaces, at line feeds, and
// around every wide character; the Japanese pass below does the rest.
bool Wide(uint32_t cp) { return cp >= 0x2E80; }

void LibraryBreaks(const std::string& text, std::vector<char>& brks) {
    uint32_t prev = 0;
    size_t prevEnd = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = Next(text, i);
        if (prevEnd > 0) {
            // A break belongs to the last byte of the character before it, and is decided once the
            // next one is known: in "a b" the mark lands on the space.
            char& b = brks[prevEnd - 1];
            if (prev == '\n') b = kMust;
            else if ((prev == ' ' && cp != ' ') || Wide(prev) || (Wide(cp) && prev != ' ')) b = kAllow;
        }
        prev = cp;
        prevEnd = i;
    }
    brks.back() = kMust;
}
#endif

std::vector<char> Breaks(const std::string& text) {
    std::vector<char> brks(text.size(), kNo);
    // The fallback LibraryBreaks calls brks.back(), which needs at least one byte.
    if (text.empty()) return brks;
    LibraryBreaks(text, brks);
    // The library leaves small kana and the prolonged sound mark breakable before (they are
    // ideographs to it): the rules of Japanese say otherwise.
    size_t i = 0;
    uint32_t prev = 0;
    size_t prevEnd = 0;
    bool first = true;
    while (i < text.size()) {
        uint32_t cp = Next(text, i);
        if (!first && brks[prevEnd - 1] == kAllow) {
            // Tested before the katakana case because small kana and the prolonged mark are
            // katakana too, and must be forbidden rather than weak. In U+30AB U+30FC U+30C9 an
            // allowed break before U+30FC becomes kNo, and one after it kWeak. Forced breaks are
            // left alone.
            if (NoLineStart(cp) || NoLineEnd(prev)) brks[prevEnd - 1] = kNo;
            else if (Katakana(prev) && Katakana(cp)) brks[prevEnd - 1] = kWeak;
        }
        first = false;
        prev = cp;
        prevEnd = i;
    }
    return brks;
}

// Strips only ASCII blanks; an ideographic space stays and counts towards the width.
std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\n' || s[end - 1] == '\r' || s[end - 1] == '\t')) --end;
    return s.substr(0, end);
}

struct Piece {
    std::string text;
    bool mustBreakAfter;
    std::vector<size_t> weak;  // offsets inside the piece where a katakana word may break
};

std::vector<Piece> Pieces(const std::string& text, bool wrap) {
    std::vector<char> brks = Breaks(text);
    std::vector<Piece> pieces;
    Piece cur{"", false, {}};
    for (size_t i = 0; i < text.size(); ++i) {
        cur.text += text[i];
        char b = brks[i];
        // The last byte closes a piece whatever its mark, so no text is lost. It is never a hard
        // break: "a\n" gives one line, "a\nb" two.
        bool last = i + 1 == text.size();
        if (b == kWeak && wrap) cur.weak.push_back(cur.text.size());
        bool hardBreak = b == kMust && !last;
        if (hardBreak || (wrap && b == kAllow) || last) {
            cur.mustBreakAfter = hardBreak;
            pieces.push_back(cur);
            cur = Piece{"", false, {}};
        }
    }
    return pieces;
}

// Greedy filling at one size. False when a line is wider than the box.
bool Fill(const std::vector<Piece>& pieces, int size, int boxWidth, bool wrap, FontMeasure& fonts,
          std::vector<std::string>& lines, std::vector<bool>& paragraph, int& widest) {
    lines.clear();
    paragraph.clear();
    widest = 0;
    bool fits = true;
    bool hard = true;  // the line being filled follows a break of the text's own
    std::string cur;
    // Measures the joined line rather than adding up pieces, and without trailing blanks, so a
    // space at the end never pushes a word down.
    auto width = [&](const std::string& s) { return fonts.Width(TrimRight(s), size); };
    auto flush = [&]() {
        std::string line = TrimRight(cur);
        int w = fonts.Width(line, size);
        widest = std::max(widest, w);
        if (w > boxWidth) fits = false;
        lines.push_back(line);
        paragraph.push_back(hard);
        hard = false;
        cur.clear();
    };
    auto add = [&](const std::string& part) {
        // An empty line takes a part even if it is too wide; flush then reports the misfit, which
        // makes LayOut try a smaller size.
        if (!wrap || cur.empty() || width(cur + part) <= boxWidth) cur += part;
        else {
            flush();
            cur = part;
        }
    };
    for (const Piece& p : pieces) {
        // Weak breaks are used only when the word alone exceeds the box. With offsets 3 and 9 it
        // is added as bytes 0-3, 3-9 and 9 to the end, and the first part may still join the
        // current line.
        if (wrap && !p.weak.empty() && width(p.text) > boxWidth) {
            size_t from = 0;
            for (size_t at : p.weak) {
                add(p.text.substr(from, at - from));
                from = at;
            }
            add(p.text.substr(from));
        } else {
            add(p.text);
        }
        if (p.mustBreakAfter) {
            flush();
            // Set after flush, which records the flag for the line just ended and then clears it.
            hard = true;
        }
    }
    // Empty text still yields one empty line, so a block always has a line.
    if (!cur.empty() || lines.empty() || (!pieces.empty() && pieces.back().mustBreakAfter)) flush();
    return fits;
}

}  // namespace

uint32_t NextCodePoint(const std::string& s, size_t& i) { return Next(s, i); }

int MinimumSize(int size) { return std::max(8, size / 3); }

TextBlock LayOut(const std::string& text, int size, int boxWidth, int boxHeight, bool wrap, FontMeasure& fonts,
                 int floor) {
    std::vector<Piece> pieces = Pieces(text, wrap);
    TextBlock block;
    // A given floor is capped at the starting size, so it cannot enlarge the text.
    floor = floor > 0 ? std::min(floor, std::max(1, size)) : MinimumSize(size);
    // Shrinks by about 4%, at least 1: 100 goes to 96, 48 to 47. The clamp below makes the floor
    // itself the last size tried, which ends the loop.
    for (int s = std::max(1, size);; s -= std::max(1, s / 25)) {
        s = std::max(s, floor);
        block.size = s;
        bool wide = Fill(pieces, s, std::max(1, boxWidth), wrap, fonts, block.lines, block.paragraph, block.width);
        block.baselines.clear();
        int y = 0, below = 0;
        for (size_t i = 0; i < block.lines.size(); ++i) {
            FontMeasure::Reach reach = fonts.InkReach(block.lines[i], s);
            // The first baseline leaves room for its own ink; later ones move by the line skip, or
            // more where ink would meet. With skip 58, 14 below and 50 above, the step is 64.
            y = i == 0 ? reach.above : y + std::max(fonts.LineSkip(s), below + reach.above);
            below = reach.below;
            block.baselines.push_back(y);
        }
        block.height = y + below;
        block.fits = wide && (boxHeight <= 0 || block.height <= boxHeight);
        if (block.fits || s == floor) return block;
    }
}

// Breaks applies this to text in any language, so a colon after a space also stays with the word
// before it.
bool NoLineStart(uint32_t cp) {
    switch (cp) {
    // closing brackets and quotes
    case 0x300D: case 0x300F: case 0xFF09: case 0x3015: case 0xFF3D: case 0xFF5D: case 0x3009: case 0x300B:
    case 0x3011: case 0x3019: case 0x3017: case 0x301F: case 0x2019: case 0x201D: case 0xFF60: case 0x00BB:
    case ')': case ']': case '}':
    // punctuation
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0x30FB: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0xFF01: case 0x203C: case 0x2047: case 0x2048: case 0x2049: case 0x2026: case 0x2025:
    case ',': case '.': case '!': case '?': case ':': case ';':
    // iteration marks, the prolonged sound mark, the wave dash
    case 0x309D: case 0x309E: case 0x30FD: case 0x30FE: case 0x3005: case 0x303B: case 0x30FC: case 0x301C:
    case 0xFF5E: case 0x30A0:
    // small kana
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x3095: case 0x3096:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5:
    case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
        return true;
    default:
        return cp >= 0x31F0 && cp <= 0x31FF;  // small katakana for Ainu
    }
}

bool NoLineEnd(uint32_t cp) {
    switch (cp) {
    case 0x300C: case 0x300E: case 0xFF08: case 0x3014: case 0xFF3B: case 0xFF5B: case 0x3008: case 0x300A:
    case 0x3010: case 0x3018: case 0x3016: case 0x301D: case 0x2018: case 0x201C: case 0xFF5F: case 0x00AB:
    case '(': case '[': case '{':
        return true;
    default:
        return false;
    }
}

std::string RuleBroken(const TextBlock& block) {
    const std::vector<std::string>& lines = block.lines;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.empty()) continue;
        size_t i = 0;
        uint32_t first = Next(line, i), last = first;
        while (i < line.size()) last = Next(line, i);
        // Without flags in the block, only the first line counts as a paragraph start.
        bool paragraph = n < block.paragraph.size() ? block.paragraph[n] : n == 0;
        if (!paragraph && NoLineStart(first)) return "line " + std::to_string(n + 1) + " starts with a closing mark: " + line;
        bool nextParagraph = n + 1 < block.paragraph.size() && block.paragraph[n + 1];
        // The last line, and one before the text's own break, may end with an opening bracket, as
        // Breaks never removes a forced break.
        if (n + 1 < lines.size() && !nextParagraph && NoLineEnd(last))
            return "line " + std::to_string(n + 1) + " ends with an opening bracket: " + line;
    }
    return "";
}

void SetScale(int percent) { g_scale = std::clamp(percent, 50, 300); }
int Scale() { return g_scale; }
// Adding 50 rounds to the nearest: 15 at 150 percent gives 2300 / 100 = 23. The result is at least
// 1.
int Scaled(int size) { return std::max(1, (size * g_scale + 50) / 100); }

}  // namespace TextLayout
}  // namespace engine
