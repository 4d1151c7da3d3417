#include "platform/RasterCache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/DataFile.h"
#include "platform/Log.h"
#include "platform/RenderWindow.h"
#include "platform/Resources.h"

namespace engine {

// Rasters drawn on several threads at once: for the frame being drawn (Prepare), or for the
// first frame to take while a window opens (PrepareAhead).
struct RasterCache::Ahead {
    std::vector<RasterWork::Request> jobs;
    std::vector<RasterWork::Made> made;
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    bool linear = false;

    // The largest job goes first and alone is cut into bands; the rest share the threads.
    void Work() {
        for (size_t i; (i = next++) < jobs.size();) made[i] = RasterWork::Make(jobs[i], linear, i == 0 ? 0 : 1);
    }
    // Up to n threads on the jobs: fewer when the system gives no more, and the others take
    // more jobs each.
    void Start(size_t n) {
        made.resize(jobs.size());
        for (size_t i = 0; i < std::min(n, jobs.size()); ++i) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    void Join() {
        for (auto& t : threads) t.join();
        threads.clear();
    }
};

RasterCache::RasterCache(const RenderWindow& window, const DrawTarget& target, const long& frame,
                         std::function<void()> chooseSize)
    : window_(window), target_(target), frame_(frame), chooseSize_(std::move(chooseSize)) {}

RasterCache::~RasterCache() = default;

void RasterCache::Clear() {
    TakeAhead();
    work_.Cancel();
    for (auto& [_, r] : sprites_)
        if (r.texture) SDL_DestroyTexture(r.texture);
    sprites_.clear();
    bytes_ = 0;
}

void RasterCache::TakeAhead() {
    if (!ahead_) return;
    std::unique_ptr<Ahead> ahead = std::move(ahead_);
    ahead->Join();
    if (window_.Sdl()) {
        KeepAll(ahead->made);
        return;
    }
    for (RasterWork::Made& m : ahead->made) SDL_FreeSurface(m.surface);  // never opened: nothing to keep them for
}

void RasterCache::Prefetch(const DrawList& wanted, long keepSince) {
    if (!window_.Sdl()) return;
    std::vector<Key> keys = SpriteKeys(wanted);
    // What was left behind goes: neither on show since the move nor wanted next.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        bool keep = !it->second.texture || it->second.lastUsed >= std::min(keepSince, frame_) ||
                    std::find(keys.begin(), keys.end(), it->first) != keys.end();
        if (keep) {
            ++it;
            continue;
        }
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        it = sprites_.erase(it);
    }
    // The largest first: they are the long stalls. Only what fits beside what is kept.
    auto area = [](const Key& k) { return long(std::get<1>(k)) * std::get<2>(k); };
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return area(a) > area(b); });
    std::vector<RasterWork::Request> requests;
    size_t bytes = bytes_;
    for (const Key& key : keys) {
        if (sprites_.count(key)) continue;
        size_t need = size_t(area(key)) * 4;
        if (bytes + need > budget_) continue;
        bytes += need;
        requests.push_back(Locate(key));
    }
    work_.Queue(std::move(requests));
}

void RasterCache::PrefetchStep(bool idle) {
    if (idle) work_.Advance(kPrefetchSliceMs);
    for (RasterWork::Made& made : work_.TakeDone()) {
        // Kept only within the budget; one that cannot be made is reported when it is drawn.
        size_t bytes = made.surface ? size_t(made.surface->w) * made.surface->h * 4 : 0;
        if (!made.surface || sprites_.count(made.key) || bytes_ + bytes > budget_) {
            if (made.surface) SDL_FreeSurface(made.surface);
            continue;
        }
        Upload(std::move(made));
    }
}

bool RasterCache::HasRaster(const std::string& path) const {
    for (const auto& [key, raster] : sprites_)
        if (std::get<0>(key) == path && raster.texture) return true;
    return false;
}

bool RasterCache::Prefetching() const { return work_.Busy(); }

void RasterCache::FinishPrefetch() {
    work_.Finish();
    PrefetchStep(false);
}

RasterCache::Raster* RasterCache::Keep(Key key, SDL_Surface* surface) {
    RasterWork::Made made;
    made.surface = RasterWork::Shape(surface, std::get<1>(key), std::get<2>(key), std::get<3>(key), !window_.Headless(),
                                     made.opaque);
    made.key = std::move(key);
    return Upload(std::move(made));
}

RasterCache::Raster* RasterCache::Upload(RasterWork::Made made) {
    Raster raster;
    raster.lastUsed = frame_;
    if (SDL_Surface* surface = made.surface) {
        raster.opaque = made.opaque;
        raster.texture = SDL_CreateTextureFromSurface(window_.Sdl(), surface);
        raster.w = surface->w;
        raster.h = surface->h;
        if (raster.texture) raster.bytes = size_t(surface->w) * surface->h * 4;
        SDL_FreeSurface(surface);
    }
    auto [it, added] = sprites_.try_emplace(std::move(made.key), raster);
    if (!added) {
        // Only a failure is ever made again; a texture never replaces one (it would leak).
        if (it->second.texture) {
            if (raster.texture) SDL_DestroyTexture(raster.texture);
            return &it->second;
        }
        it->second = raster;
    }
    bytes_ += raster.bytes;
    return &it->second;
}

RasterCache::Raster* RasterCache::RoundedMask(int w, int h, int radius, uint32_t rgb) {
    // Not a file name: a path cannot start with a NUL.
    Key key{std::string(1, '\0') + "rounded " + std::to_string(radius), w, h, rgb};
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return &it->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        float r = float(radius);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
            for (int x = 0; x < w; ++x) {
                // Distance beyond the corner's circle, measured at the pixel's centre.
                float px = x + 0.5f, py = y + 0.5f;
                float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
                float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                row[x * 4 + 3] = static_cast<uint8_t>(cover * 255.0f + 0.5f);
            }
        }
    }
    return Keep(key, s);
}

void RasterCache::Evict() {
    if (bytes_ <= budget_) return;
    std::vector<decltype(sprites_)::iterator> old;
    for (auto it = sprites_.begin(); it != sprites_.end(); ++it)
        if (it->second.texture && it->second.lastUsed < frame_) old.push_back(it);
    std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : old) {
        if (bytes_ <= budget_) break;
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
}

void RasterCache::DropUnusedSince(long mark) {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.texture && it->second.lastUsed < mark) {
            bytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

RasterWork::Request RasterCache::Locate(const Key& key) {
    RasterWork::Request request;
    request.key = key;
    std::string resolved = Resources::ResolveSprite(std::get<0>(key));
    request.file = Resources::PathOf(resolved);
    request.svg = resolved.size() > 4 && resolved.compare(resolved.size() - 4, 4, ".svg") == 0;
    // Refused before any work: a picture too large or too complex would hold the frame for minutes.
    request.why = DataFile::SpriteProblem(request.file);
    return request;
}

void RasterCache::Report(const RasterWork::Made& made) {
    const std::string& path = std::get<0>(made.key);
    if (!made.surface && !reportedMissing_[path]) {
        reportedMissing_[path] = true;
        Log::Error("sprite \"" + path + "\" cannot be loaded: " + made.why);
    }
}

RasterCache::Raster* RasterCache::Sprite(const std::string& path, int w, int h, uint32_t rgb) {
    if (ahead_) TakeAhead();
    Key key{path, w, h, rgb};
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return &it->second;
    std::optional<RasterWork::Made> made = work_.Claim(key);
    if (!made) {
        made = RasterWork::Make(Locate(key), !window_.Headless(), 0);
        ++rasterisedOnDemand_;
    }
    Report(*made);
    return Upload(std::move(*made));
}

std::vector<RasterCache::Key> RasterCache::SpriteKeys(const DrawList& list, bool clearToo) {
    std::vector<Key> keys;
    chooseSize_();
    list.ForEachSprite([&](const std::string& path, const Rect& rect, Color tint) {
        PixelSize r = target_.RasterSize(rect);
        if (path.empty() || r.w <= 0 || r.h <= 0 || (tint.a == 0 && !clearToo)) return;
        Key key{path, r.w, r.h, (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b};
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    });
    return keys;
}

std::vector<RasterWork::Request> RasterCache::Missing(const DrawList& list, bool clearToo) {
    std::vector<RasterWork::Request> jobs;
    for (Key& key : SpriteKeys(list, clearToo))
        if (!sprites_.count(key)) jobs.push_back(Locate(key));
    auto area = [](const RasterWork::Request& j) { return long(std::get<1>(j.key)) * std::get<2>(j.key); };
    std::stable_sort(jobs.begin(), jobs.end(), [&](const auto& a, const auto& b) { return area(a) > area(b); });
    return jobs;
}

void RasterCache::KeepAll(std::vector<RasterWork::Made>& made) {
    for (RasterWork::Made& m : made) {
        Report(m);
        Upload(std::move(m));  // one made meanwhile by a draw stays as it is
    }
    made.clear();
}

void RasterCache::Prepare(const DrawList& list) {
    TakeAhead();
    if (!window_.Sdl()) return;
    std::vector<RasterWork::Request> jobs;
    for (RasterWork::Request& job : Missing(list, false)) {
        // Made ahead of need (or being made): taken as it is, not made twice.
        if (std::optional<RasterWork::Made> made = work_.Claim(job.key)) {
            Report(*made);
            Upload(std::move(*made));
            continue;
        }
        jobs.push_back(std::move(job));
    }
    // Without threads to share the work, or with one picture (the draw cuts that into
    // bands), the draws rasterise them.
    if (jobs.size() < 2 || !RasterWork::Threaded()) return;
    Ahead share;
    share.jobs = std::move(jobs);
    share.linear = !window_.Headless();
    share.Start(std::min<size_t>(share.jobs.size(), 4) - 1);  // this thread is the last
    share.Work();
    share.Join();
    rasterisedOnDemand_ += long(share.made.size());
    KeepAll(share.made);
}

void RasterCache::PrepareAhead(const DrawList& list) {
    TakeAhead();
    if (!RasterWork::Threaded()) return;
    auto ahead = std::make_unique<Ahead>();
    ahead->jobs = Missing(list, true);
    if (ahead->jobs.empty()) return;
    ahead->linear = !window_.Headless();
    ahead->Start(4);  // every thread a helper: this one goes on with the boot
    if (ahead->threads.empty()) ahead->Work();
    ahead_ = std::move(ahead);
}

}  // namespace engine
