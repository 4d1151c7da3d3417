#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/SvgRaster.h"

struct SDL_Surface;

namespace engine {

// Sprite pictures made ready to become textures: read, rasterised at the size they are shown,
// stretched where the picture keeps another aspect, their tint multiplied in. Made at once,
// or ahead of need: on a worker thread where there are threads, else in slices of the frames
// that draw nothing (a page has one thread). Only memory is touched here, never the renderer.
class RasterWork {
public:
    // A sprite at exactly w x h with its colour multiplied by rgb (0xRRGGBB).
    using Key = std::tuple<std::string, int, int, uint32_t>;
    struct Request {
        Key key;
        std::string file, why;  // why: refused before any work
        bool svg = false;
    };
    struct Made {
        Key key;
        SDL_Surface* surface = nullptr;  // null: it cannot be made, and why
        bool opaque = false;             // every pixel fully opaque
        std::string why;
    };

    // Stretched copies are linear in a window, nearest-neighbour headless. Without threads
    // (or told not to use one), the queue is worked only by Advance.
    explicit RasterWork(bool linear = false, bool threads = Threaded()) : linear_(linear), threads_(threads) {}
    ~RasterWork();
    RasterWork(const RasterWork&) = delete;
    RasterWork& operator=(const RasterWork&) = delete;
    void SetLinear(bool linear);

    // At once, on the calling thread; bands as SvgRaster::Load takes them.
    static Made Make(const Request& request, bool linear, int bands);
    // A surface brought to exactly w x h in the canvas's layout, tinted (frees what it replaces).
    static SDL_Surface* Shape(SDL_Surface* surface, int w, int h, uint32_t rgb, bool linear, bool& opaque);
    static bool Threaded();

    // What waits is replaced by these, in order; the one being made goes on.
    void Queue(std::vector<Request> requests);
    // Nothing more is begun (what is begun is finished).
    void Withdraw();
    // The key's picture if it is made or being made (waited for); a waiting request for it
    // is withdrawn, as the caller makes it now.
    std::optional<Made> Claim(const Key& key);
    // Made since the last call, in the order made.
    std::vector<Made> TakeDone();
    // Without threads: works on the queue for about this long.
    void Advance(double ms);
    bool Busy() const;
    // Everything queued, made now.
    void Finish();
    // Nothing more is made; what was made is freed.
    void Cancel();

private:
    void Work();
    void Start();
    static void FreeAll(std::vector<Made>& made);

    bool linear_;
    bool threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, madeOne_;
    std::deque<Request> waiting_;
    std::optional<Key> making_;
    std::vector<Made> done_;
    bool stop_ = false;
    std::thread worker_;
    // Without threads: the picture being drawn a slice at a time.
    std::optional<Request> stepping_;
    std::unique_ptr<SvgRaster::Steps> steps_;
};

}  // namespace engine
