#include "platform/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "platform/Log.h"
#include "platform/RenderWindow.h"

namespace engine {

TextRaster::TextRaster(const RenderWindow& window, const DrawTarget& target, const long& frame)
    : window_(window), target_(target), frame_(frame) {}

TTF_Font* TextRaster::Font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    if (!f) Log::Error("font \"" + fontPath_ + "\" cannot be opened: " + TTF_GetError());
    fonts_[size] = f;
    return f;
}

namespace {
constexpr int kLeadingPercent = 120;

// The rows a line of the font's glyphs needs above and below its baseline: SDL's line
// picture is that tall, with the baseline where the tallest glyph's top leaves it.
FontMeasure::Reach LineReach(TTF_Font* f, const std::string& utf8) {
    FontMeasure::Reach reach{TTF_FontAscent(f), -TTF_FontDescent(f)};
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = TextLayout::NextCodePoint(utf8, i);
        int minx, maxx, miny, maxy, advance;
        if (cp == '\n' || TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        reach.above = std::max(reach.above, maxy);
        reach.below = std::max(reach.below, -miny);
    }
    return reach;
}

// The layout's view of the renderer's fonts.
class TtfMeasure : public FontMeasure {
public:
    explicit TtfMeasure(std::function<TTF_Font*(int)> font) : font_(std::move(font)) {}
    int Width(const std::string& utf8, int size) override {
        TTF_Font* f = font_(size);
        int w = 0, h = 0;
        if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    int Height(int size) override {
        TTF_Font* f = font_(size);
        return f ? TTF_FontHeight(f) : size;
    }
    // Lines of a caption need air between them: the font's own skip is its bare height.
    int LineSkip(int size) override {
        TTF_Font* f = font_(size);
        int skip = f ? TTF_FontLineSkip(f) : size;
        return std::max(skip, (size * kLeadingPercent + 50) / 100);
    }
    Reach InkReach(const std::string& utf8, int size) override {
        TTF_Font* f = font_(size);
        return f ? LineReach(f, utf8) : Reach{size, 0};
    }

private:
    std::function<TTF_Font*(int)> font_;
};
}  // namespace

TextBlock TextRaster::LayOut(const std::string& text, const TextStyle& style, const Rect& rect) {
    PixelBox box = ToPixels(rect);
    // One font, resized, measures every size tried: shrinking must not open a font per size.
    TtfMeasure measure([this](int size) -> TTF_Font* {
        if (!measureFont_) {
            measureFont_ = TTF_OpenFont(fontPath_.c_str(), size);
            measureSize_ = size;
        }
        if (measureFont_ && measureSize_ != size && TTF_SetFontSize(measureFont_, size) == 0) measureSize_ = size;
        return measureFont_;
    });
    int size = TextLayout::Scaled(style.size);
    int floor = style.fixedBox ? std::min(size, style.size) : 0;
    return TextLayout::LayOut(text, size, box.w, box.h, style.wrap, measure, floor);
}

void TextRaster::Draw(const std::string& text, const TextStyle& style, const Rect& rect, OcclusionQueue& queue) {
    PixelBox box = ToPixels(rect);
    uint32_t packed = (uint32_t(style.color.r) << 24) | (uint32_t(style.color.g) << 16) | (uint32_t(style.color.b) << 8) |
                      style.color.a;
    int size = TextLayout::Scaled(style.size);
    int shape = (style.wrap ? 1 : 0) | (style.fixedBox ? 2 : 0) | static_cast<int>(style.align) << 2;
    Key key{text, size, box.w, box.h, shape, packed, target_.w};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextBlock block = LayOut(text, style, rect);
        TTF_Font* font = Font(block.size);
        if (!font) return;
        SDL_Color c{style.color.r, style.color.g, style.color.b, 255};
        // Each line's picture holds its whole ink; placed by its baseline, some may hang past
        // the laid-out block (a glyph's side bearing), so the texture takes them all in.
        struct Line {
            SDL_Surface* surface;
            int x, y;
        };
        std::vector<Line> lines;
        int left = 0, top = 0, right = std::max(1, block.width), bottom = std::max(1, block.height);
        for (size_t i = 0; i < block.lines.size(); ++i) {
            if (block.lines[i].empty()) continue;
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, block.lines[i].c_str(), c);
            if (!line) continue;
            int y = (i < block.baselines.size() ? block.baselines[i] : 0) - LineReach(font, block.lines[i]).above;
            int x = 0;
            if (style.align == Align::Center) x = (block.width - line->w) / 2;
            else if (style.align == Align::Right) x = block.width - line->w;
            lines.push_back({line, x, y});
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + line->w);
            bottom = std::max(bottom, y + line->h);
        }
        // In the canvas's layout, SDL's blend of it is the fast one.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, right - left, bottom - top, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            for (Line& l : lines) SDL_FreeSurface(l.surface);
            return;
        }
        bool scaled = target_.Scaled();
        // Clear pixels of the text's own colour: lines blended over them keep that colour at
        // their edges (no dark fringes), and where two lines' ink meets, both stay.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 0));
        for (Line& l : lines) {
            SDL_SetSurfaceBlendMode(l.surface, SDL_BLENDMODE_BLEND);
            SDL_Rect at{l.x - left, l.y - top, l.surface->w, l.surface->h};
            SDL_BlitSurface(l.surface, nullptr, s, &at);
            SDL_FreeSurface(l.surface);
        }
        Texture entry{nullptr, std::max(1, block.width), std::max(1, block.height), -left, -top, s->w, s->h, s->w, s->h, frame_};
        if (scaled) {
            // Laid out and drawn at the canvas's size, then scaled once: the lines break where
            // they do on the canvas.
            PixelBox shown = target_.Placed(0, 0, s->w, s->h);
            SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (small && SDL_SoftStretchLinear(s, nullptr, small, nullptr) == 0) {
                SDL_FreeSurface(s);
                s = small;
            } else if (small) {
                SDL_FreeSurface(small);
            }
            entry.tw = s->w;
            entry.th = s->h;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(window_.Sdl(), s);
        entry.texture = t;
        SDL_FreeSurface(s);
        if (!t) return;
        it = texts_.emplace(key, entry).first;
    }
    Texture& tt = it->second;
    tt.lastUsed = frame_;
    SDL_Rect dst{box.x, box.y, tt.w, tt.h};
    if (style.align == Align::Center) dst.x = box.x + (box.w - tt.w) / 2;
    else if (style.align == Align::Right) dst.x = box.x + box.w - tt.w;
    if (style.valign == VAlign::Middle) dst.y = box.y + (box.h - tt.h) / 2;
    else if (style.valign == VAlign::Bottom) dst.y = box.y + box.h - tt.h;
    PixelBox at{ScaleEdge(dst.x - tt.padX, target_.w, kCanvasWidth), ScaleEdge(dst.y - tt.padY, target_.h, kCanvasHeight),
                tt.tw, tt.th};
    queue.Record({tt.texture, {0, 0, tt.tw, tt.th}, at, Color{255, 255, 255, style.color.a}, false, true}, target_);
}

void TextRaster::Expire() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRaster::ClearTextures() {
    for (auto& [_, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void TextRaster::CloseFonts() {
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (measureFont_) TTF_CloseFont(measureFont_);
    measureFont_ = nullptr;
}

}  // namespace engine
