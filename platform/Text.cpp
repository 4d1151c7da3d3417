#include "platform/Text.h"

#include "platform/Registry.h"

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
    if (!ja.empty() && g_japanese) return ja;
    return text;
}

void Text::Draw(DrawContext& ctx, const Rect& rect) { ctx.DrawText(Shown(), Style(), rect); }

TextStyle Text::Style() const {
    TextStyle style;
    style.size = size;
    style.color = color;
    style.align = align == "left" ? Align::Left : align == "right" ? Align::Right : Align::Center;
    style.valign = valign == "top" ? VAlign::Top : valign == "bottom" ? VAlign::Bottom : VAlign::Middle;
    style.wrap = wrap;
    return style;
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
                            .Validate([](Text& t) -> std::string {
                                bool ok = (t.align == "left" || t.align == "center" || t.align == "right") &&
                                          (t.valign == "top" || t.valign == "middle" || t.valign == "bottom");
                                return ok ? "" : "bad align/valign";
                            })
                            .Register();
}

}  // namespace engine
