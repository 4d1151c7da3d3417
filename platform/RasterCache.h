#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/DrawTarget.h"
#include "platform/RasterWork.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class RenderWindow;

// Sprite rasters as textures, each at exactly the size and tint it is drawn with (SDL's
// copies that scale or modulate are several times slower than plain ones), kept up to a
// byte budget, and made ahead of need: for the frame about to be drawn, for the first
// screen while a window opens, and for the places one move away.
class RasterCache {
public:
    struct Raster {
        SDL_Texture* texture = nullptr;  // null: the sprite cannot be loaded (reported once)
        int w = 0, h = 0;
        size_t bytes = 0;
        bool opaque = false;  // every pixel fully opaque
        long lastUsed = 0;
    };
    using Key = RasterWork::Key;

    // chooseSize brings the target up to date before a list's rasters are keyed.
    RasterCache(const RenderWindow& window, const DrawTarget& target, const long& frame,
                std::function<void()> chooseSize);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    void SetLinear(bool linear) { work_.SetLinear(linear); }
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return sprites_.size(); }

    // A sprite's raster at exactly w x h, its colour already multiplied by rgb (0xRRGGBB).
    Raster* Sprite(const std::string& path, int w, int h, uint32_t rgb);
    // White with a rounded rectangle's coverage as alpha; drawn with the colour as modulation.
    Raster* RoundedMask(int w, int h, int radius, uint32_t rgb);

    void Prepare(const DrawList& list);
    void PrepareAhead(const DrawList& list);
    void TakeAhead();
    void Prefetch(const DrawList& wanted, long keepSince);
    void PrefetchStep(bool idle);
    void Withdraw() { work_.Withdraw(); }
    bool Prefetching() const;
    bool HasRaster(const std::string& path) const;
    long RasterisedOnDemand() const { return rasterisedOnDemand_; }
    void FinishPrefetch();

    // Beyond the budget, the least recently drawn go (never one drawn in this frame).
    void Evict();
    void DropUnusedSince(long mark);
    // Everything goes, and what is being made is dropped.
    void Clear();

private:
    struct Ahead;
    // The rasters a list draws, each once, keyed as its draws will ask for them; clear ones
    // too if asked (a picture fading in is clear at first).
    std::vector<Key> SpriteKeys(const DrawList& list, bool clearToo = false);
    // Where a sprite's file is and whether it may be read (made on any thread after).
    static RasterWork::Request Locate(const Key& key);
    void Report(const RasterWork::Made& made);
    // The list's sprites not cached yet, largest first.
    std::vector<RasterWork::Request> Missing(const DrawList& list, bool clearToo);
    void KeepAll(std::vector<RasterWork::Made>& made);
    Raster* Keep(Key key, SDL_Surface* surface);
    Raster* Upload(RasterWork::Made made);

    const RenderWindow& window_;
    const DrawTarget& target_;
    const long& frame_;
    std::function<void()> chooseSize_;
    std::unique_ptr<Ahead> ahead_;
    std::map<Key, Raster> sprites_;
    size_t bytes_ = 0;
    size_t budget_ = 64u << 20;
    RasterWork work_;
    long rasterisedOnDemand_ = 0;
    // Without threads, the part of an idle frame given to rasterising ahead.
    static constexpr double kPrefetchSliceMs = 8;
    std::map<std::string, bool> reportedMissing_;
};

}  // namespace engine
