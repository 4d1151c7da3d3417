#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/DrawTarget.h"
#include "platform/Types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A frame's draws, recorded and run at its end, so that what a later opaque draw covers is
// never drawn: software drawing is paid per pixel. Opaque draws do not blend, and a
// translucent fill is a copy of a cached plain texture (SDL's blended fill is per pixel and
// several times slower).
class OcclusionQueue {
public:
    // One draw of the frame: a fill (no texture) or a copy of (part of) a texture.
    struct Command {
        SDL_Texture* texture;
        PixelBox src, dst;
        Color color;  // the fill, or the copy's colour and alpha modulation
        bool opaque;  // covers all of dst with opaque pixels
        bool exact;   // unscaled, so any part of it can be drawn alone
    };
    // What the last frame drew: draws recorded, and those (or the parts of them) that were
    // skipped because an opaque draw above covered them.
    struct Stats {
        int recorded = 0, drawn = 0, skipped = 0;
        long pixelsDrawn = 0;
    };

    OcclusionQueue() = default;
    OcclusionQueue(const OcclusionQueue&) = delete;
    OcclusionQueue& operator=(const OcclusionQueue&) = delete;

    void Record(Command command, const DrawTarget& target);
    // Draws what shows, back to front covers first, and empties the queue.
    void Flush(SDL_Renderer* renderer);
    void Clear() { commands_.clear(); }
    // The plain textures of translucent fills go (with the renderer that made them).
    void ClearPlains();
    const Stats& LastFrame() const { return stats_; }

private:
    void Execute(SDL_Renderer* renderer, const Command& c, const PixelBox& part);
    SDL_Texture* PlainTexture(SDL_Renderer* renderer, Color color);

    std::vector<Command> commands_;
    std::map<uint32_t, SDL_Texture*> plains_;
    Stats stats_;
};

}  // namespace engine
