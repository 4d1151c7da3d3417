#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/DrawContext.h"

namespace engine {

// A text label. `ja` is shown instead of `text` when the system language is Japanese.
class Text : public Component {
public:
    std::string text;
    std::string ja;
    int size = 48;
    Color color{40, 40, 40, 255};
    std::string align = "center";   // left, center, right
    std::string valign = "middle";  // top, middle, bottom
    bool wrap = true;
    bool fixedBox = false;  // see TextStyle::fixedBox

    void SetText(const std::string& value);
    // What is shown now, in the system language.
    const std::string& Shown() const;
    // For the data check: "" when a text and its Japanese are valid UTF-8 and a text with
    // words has its Japanese; else what is wrong.
    static std::string CheckLanguages(const std::string& text, const std::string& ja);
    static bool ValidUtf8(const std::string& s);

    // How it is drawn: size, colour, alignment, wrapping.
    TextStyle Style() const;
    void Draw(DrawContext& ctx, const Rect& rect) override;

    // Set once at start from the system language.
    static void SetJapanese(bool japanese);
    static bool Japanese();
};

}  // namespace engine
