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
};

// A text laid out in a box: the size it ended at and its lines. `fits` is false only when
// even the smallest size overflows the box.
struct TextBlock {
    int size = 0;
    std::vector<std::string> lines;
    // Per line: true where the text itself breaks before it (a new paragraph may begin
    // with anything, a bullet say).
    std::vector<bool> paragraph;
    int width = 0;
    int height = 0;
    bool fits = true;
};

namespace TextLayout {

// Breaks lines where the Unicode line-breaking rules allow, with the Japanese rules on top
// (nothing that may not begin a line begins one, an opening bracket never ends one, a word
// in katakana stays whole while it fits on a line), and shrinks the size until the text
// fits the box. A box height of 0 or less does not limit the height. Without `wrap`, lines
// end only where the text has a line break.
TextBlock LayOut(const std::string& text, int size, int boxWidth, int boxHeight, bool wrap, FontMeasure& fonts);

// The smallest size a text of `size` may shrink to.
int MinimumSize(int size);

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
