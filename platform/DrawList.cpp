/*
 * Records drawing calls instead of painting them, so that one recording can be compared with
 * another and played into a real DrawContext. Each drawing method fills one entry through Next,
 * and Replay issues the entries in recorded order, which keeps later calls on top. Equality
 * compares what was asked for, not pixels.
 */
#include "platform/DrawList.h"

#include "platform/TextLayout.h"

namespace engine {

namespace {
// Exact float comparison: a shift of a fraction of a pixel counts as a change.
bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align && a.valign == b.valign && a.wrap == b.wrap &&
           a.fixedBox == b.fixedBox;
}
}  // namespace

// Compares just the fields its kind sets, since a reused entry may still hold a radius, text or
// style from an earlier use.
bool DrawList::Call::operator==(const Call& o) const {
    if (kind != o.kind || !SameRect(rect, o.rect) || !(color == o.color)) return false;
    switch (kind) {
        case Kind::Fill: return true;
        case Kind::Rounded: return radius == o.radius;
        case Kind::Sprite: return text == o.text;
        case Kind::Text: return text == o.text && SameStyle(style, o.style) && version == o.version;
        // Pictures match by address, so new content in the same Picture shows up only through a
        // new version.
        case Kind::Picture: return picture == o.picture && version == o.version;
    }
    return false;
}

DrawList::Call& DrawList::Next(Kind kind, const Rect& rect, Color color) {
    // Grows only when no spare entry is left: with 5 entries and used_ at 3, the fourth is
    // overwritten.
    if (used_ == calls_.size()) calls_.emplace_back();
    Call& c = calls_[used_++];
    c.kind = kind;
    c.rect = rect;
    c.color = color;
    // Otherwise a reused entry would keep its old picture alive.
    c.picture.reset();
    return c;
}

void DrawList::FillRect(const Rect& rect, Color color) { Next(Kind::Fill, rect, color); }

void DrawList::FillRoundedRect(const Rect& rect, float radius, Color color) {
    Next(Kind::Rounded, rect, color).radius = radius;
}

void DrawList::DrawSprite(const Sprite& sprite, const Rect& rect, Color tint) {
    Next(Kind::Sprite, rect, tint).text = sprite.path;
}

void DrawList::DrawText(const std::string& text, const TextStyle& style, const Rect& rect) {
    Call& c = Next(Kind::Text, rect, style.color);
    c.text = text;
    c.style = style;
    // The player's text size scales every text as it is drawn: a new scale is a new picture.
    c.version = static_cast<uint64_t>(TextLayout::Scale());
}

void DrawList::DrawPicture(const std::shared_ptr<const Picture>& picture, uint64_t version, const Rect& rect,
                           Color tint) {
    Call& c = Next(Kind::Picture, rect, tint);
    c.picture = picture;
    c.version = version;
}

void DrawList::Replay(DrawContext& target) const {
    for (size_t i = 0; i < used_; ++i) {
        const Call& c = calls_[i];
        switch (c.kind) {
            case Kind::Fill: target.FillRect(c.rect, c.color); break;
            case Kind::Rounded: target.FillRoundedRect(c.rect, c.radius, c.color); break;
            case Kind::Sprite: target.DrawSprite(Sprite{c.text}, c.rect, c.color); break;
            case Kind::Text: target.DrawText(c.text, c.style, c.rect); break;
            case Kind::Picture: target.DrawPicture(c.picture, c.version, c.rect, c.color); break;
        }
    }
}

// Order counts, and entries from used_ on are ignored.
bool DrawList::operator==(const DrawList& other) const {
    if (used_ != other.used_) return false;
    for (size_t i = 0; i < used_; ++i)
        if (!(calls_[i] == other.calls_[i])) return false;
    return true;
}

}  // namespace engine
