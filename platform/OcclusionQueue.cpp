/*
 * Collects a frame's draws and paints only the parts that no later opaque draw hides. Record drops
 * or trims what falls outside the target and keeps the rest in call order; Flush then walks the
 * list from the top down to find what stays visible, and paints from the bottom up through
 * Execute. The queue holds bare texture pointers, so a recorded texture must live until Flush,
 * which empties the list. Translucent fills go through one cached texture per colour, kept until
 * ClearPlains.
 */
#include "platform/OcclusionQueue.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
SDL_Rect Sdl(const auto& b) { return {b.x, b.y, b.w, b.h}; }
// Rows of a plain texture; a taller fill is drawn as several unscaled copies of it.
constexpr int kPlainRows = 240;
// The canvas's own layout without its alpha: a surface-alpha copy in that layout is SDL's
// fast blend.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr Uint32 kPlainFormat = SDL_PIXELFORMAT_RGBX8888;
#else
// Either name puts the bytes in memory as red, green, blue, unused.
constexpr Uint32 kPlainFormat = SDL_PIXELFORMAT_XBGR8888;
#endif

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// a minus b, appended to out as up to four rectangles.
void Subtract(const SDL_Rect& a, const SDL_Rect& b, std::vector<SDL_Rect>& out) {
    // Top and bottom strips take a's full width, the side strips only the height of the overlap,
    // so no pixel is in two pieces and none gets blended twice. For a = 0,0,100,100 and b =
    // 20,30,40,50 the pieces are 0,0,100,30; 0,80,100,20; 0,30,20,50 and 60,30,40,50. When b
    // covers a, nothing is appended.
    SDL_Rect i;
    if (!SDL_IntersectRect(&a, &b, &i)) {
        out.push_back(a);
        return;
    }
    if (i.y > a.y) out.push_back({a.x, a.y, a.w, i.y - a.y});
    if (i.y + i.h < a.y + a.h) out.push_back({a.x, i.y + i.h, a.w, a.y + a.h - i.y - i.h});
    if (i.x > a.x) out.push_back({a.x, i.y, i.x - a.x, i.h});
    if (i.x + i.w < a.x + a.w) out.push_back({i.x + i.w, i.y, a.x + a.w - i.x - i.w, i.h});
}
}  // namespace

void OcclusionQueue::Record(Command c, const DrawTarget& target) {
    if (c.dst.w <= 0 || c.dst.h <= 0) return;
    if (!c.texture || c.exact) {
        // Off-target parts go now, so that the cover test sees only what can show.
        SDL_Rect dst = Sdl(c.dst), clipped, whole{0, 0, target.w, target.h};
        if (!SDL_IntersectRect(&dst, &whole, &clipped)) return;
        if (c.texture) {
            // One source pixel per target pixel, so the source moves by what was cut: a dst.x of
            // -10 becomes 0 and src.x grows by 10.
            c.src.x += clipped.x - c.dst.x;
            c.src.y += clipped.y - c.dst.y;
            c.src.w = clipped.w;
            c.src.h = clipped.h;
        }
        c.dst = {clipped.x, clipped.y, clipped.w, clipped.h};
    }
    commands_.push_back(c);
}

void OcclusionQueue::Flush(SDL_Renderer* renderer) {
    stats_ = Stats{};
    stats_.recorded = static_cast<int>(commands_.size());
    // Back to front: each draw loses what the opaque draws above it cover. Parts of unscaled
    // draws can be drawn alone; a scaled one is skipped only when covered whole.
    std::vector<SDL_Rect> cover, parts, work, next;
    // Each command's start and count in parts, which fills in reverse order while the painting
    // below runs forward.
    std::vector<std::pair<size_t, size_t>> spans(commands_.size());
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        SDL_Rect dst = Sdl(c.dst);
        work.assign(1, dst);
        bool divisible = !c.texture || c.exact;
        for (const SDL_Rect& o : cover) {
            // Tested against one cover at a time: two that hide it only together do not skip it.
            if (!divisible) {
                if (Inside(dst, o)) work.clear();
                if (work.empty()) break;
                continue;
            }
            next.clear();
            for (const SDL_Rect& w : work) Subtract(w, o, next);
            // Stopping early leaves some hidden pixels in, which is harmless: the draws above
            // paint over them later.
            work.swap(next);
            // Many slivers cost more than the few pixels they would save.
            if (work.empty() || work.size() > 6) break;
        }
        spans[i] = {parts.size(), work.size()};
        parts.insert(parts.end(), work.begin(), work.end());
        if (work.empty()) ++stats_.skipped;
        // Added after the command's own test, so it hides only what lies below it. At most eight
        // are kept to bound the work per draw; a forgotten cover costs extra pixels, not a wrong
        // picture.
        if (c.opaque) {
            if (cover.size() < 8) cover.push_back(dst);
            else {
                // Keep the largest covers.
                auto smallest = std::min_element(cover.begin(), cover.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
                    return long(a.w) * a.h < long(b.w) * b.h;
                });
                if (long(smallest->w) * smallest->h < long(dst.w) * dst.h) *smallest = dst;
            }
        }
    }
    // Recorded order again, because blending depends on what is already underneath.
    for (size_t i = 0; i < commands_.size(); ++i) {
        auto [first, count] = spans[i];
        if (count) ++stats_.drawn;
        for (size_t k = first; k < first + count; ++k) {
            Execute(renderer, commands_[i], {parts[k].x, parts[k].y, parts[k].w, parts[k].h});
            stats_.pixelsDrawn += long(parts[k].w) * parts[k].h;
        }
    }
    commands_.clear();
}

void OcclusionQueue::Execute(SDL_Renderer* renderer, const Command& c, const PixelBox& box) {
    SDL_Rect part = Sdl(box);
    if (!c.texture) {
        if (c.opaque) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, 255);
            SDL_RenderFillRect(renderer, &part);
            return;
        }
        if (SDL_Texture* plain = PlainTexture(renderer, c.color)) {
            SDL_SetTextureAlphaMod(plain, c.color.a);
            // A part 500 rows high takes copies of 240, 240 and 20 rows.
            for (int y = part.y; y < part.y + part.h; y += kPlainRows) {
                int rows = std::min(kPlainRows, part.y + part.h - y);
                SDL_Rect src{0, 0, part.w, rows}, dst{part.x, y, part.w, rows};
                SDL_RenderCopy(renderer, plain, &src, &dst);
            }
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer, &part);
        return;
    }
    // Blend mode and both mods stay on the texture between draws, so all three are set each time.
    SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (!c.exact) {
        SDL_Rect src = Sdl(c.src), dst = Sdl(c.dst);
        SDL_RenderCopy(renderer, c.texture, &src, &dst);
        return;
    }
    // The part's offset within dst carries over to the source: with dst.x 100, part.x 130 and
    // src.x 8, the copy starts at 38.
    SDL_Rect src{c.src.x + part.x - c.dst.x, c.src.y + part.y - c.dst.y, part.w, part.h};
    SDL_RenderCopy(renderer, c.texture, &src, &part);
}

SDL_Texture* OcclusionQueue::PlainTexture(SDL_Renderer* renderer, Color color) {
    // Alpha is left out of the key: Execute sets it on the texture before copying, so one texture
    // serves every opacity of a colour.
    uint32_t key = (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
    auto it = plains_.find(key);
    if (it != plains_.end()) return it->second;
    SDL_Texture* t = SDL_CreateTexture(renderer, kPlainFormat, SDL_TEXTUREACCESS_STATIC, kCanvasWidth, kPlainRows);
    if (t) {
        SDL_PixelFormat* format = SDL_AllocFormat(kPlainFormat);
        std::vector<Uint32> pixels(size_t(kCanvasWidth) * kPlainRows,
                                   format ? SDL_MapRGB(format, color.r, color.g, color.b) : 0);
        if (format) SDL_FreeFormat(format);
        SDL_UpdateTexture(t, nullptr, pixels.data(), kCanvasWidth * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    // A failed creation is remembered as null too, so Execute falls back to a blended fill without
    // trying again for that colour.
    plains_[key] = t;
    return t;
}

// Must run while the renderer that made the textures still exists, as they belong to it.
void OcclusionQueue::ClearPlains() {
    for (auto& [_, t] : plains_) SDL_DestroyTexture(t);
    plains_.clear();
}

}  // namespace engine
