#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Font metrics the layout asks for, in pixels at a point size.
class FontMeasure {
public:
    virtual ~FontMeasure() = default;
    virtual int Width(const std::string& utf8, int size) = 0;
    virtual int Height(int size) = 0;
    virtual int LineSkip(int size) = 0;
    // How far a text's own glyphs reach above and below the baseline, at least as far as the
    // font declares: a descender may hang below the font's descent.
    struct Reach {
        int above = 0, below = 0;
    };
    virtual Reach InkReach(const std::string& /*utf8*/, int size) { return {Height(size), 0}; }
};

// A text laid out in a box: the size it ended at and its lines. `fits` is false only when
// even the smallest size overflows the box.
struct TextBlock {
    int size = 0;
    std::vector<std::string> lines;
    // Per line: true where the text itself breaks before it (a new paragraph may begin
    // with anything, a bullet say).
    std::vector<bool> paragraph;
    // Per line: its baseline, from the block's top. The block's height holds every line's
    // ink, and no line's ink reaches into the next one's.
    std::vector<int> baselines;
    int width = 0;
    int height = 0;
    bool fits = true;
};

namespace TextLayout {

// Breaks lines where the Unicode line-breaking rules allow, with the Japanese rules on top
// (nothing that may not begin a line begins one, an opening bracket never ends one, a word
// in katakana stays whole while it fits on a line), and shrinks the size until the text
// fits the box, down to `floor` (0: MinimumSize(size)). A box height of 0 or less does not
// limit the height. Without `wrap`, lines end only where the text has a line break.
TextBlock LayOut(const std::string& text, int size, int boxWidth, int boxHeight, bool wrap, FontMeasure& fonts,
                 int floor = 0);

// The smallest size a text of `size` may shrink to.
int MinimumSize(int size);

// The code point at `i` of UTF-8 text, moving `i` past it; a broken sequence reads as one byte.
uint32_t NextCodePoint(const std::string& s, size_t& i);

// Characters that may not begin / end a line in Japanese.
bool NoLineStart(uint32_t codePoint);
bool NoLineEnd(uint32_t codePoint);
// The first line that breaks a Japanese rule, described; empty when none does.
std::string RuleBroken(const TextBlock& block);

// Every text is drawn at this percentage of its size (the player's text size).
void SetScale(int percent);
int Scale();
int Scaled(int size);

}  // namespace TextLayout

}  // namespace engine
