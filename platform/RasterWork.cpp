/*
 * Requests pass from waiting_ to done_ by one of two routes: through making_ on the worker thread,
 * or through stepping_ and steps_ when the caller's own thread draws in Advance. Both routes
 * finish in Shape, so a picture comes out the same size, layout and tint whichever made it. mutex_
 * guards this shared state, and the worker releases it while drawing so that the caller can go on
 * queueing. Claim and TakeDone pass surfaces out of done_ to the caller, who then owns them;
 * Cancel frees those still there.
 */
#include "platform/RasterWork.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
// Byte 3 of a pixel is alpha only in RGBA32, so any other layout counts as not opaque without
// being read.
bool FullyOpaque(const SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Rows drawn between two looks at the clock: a few milliseconds of a full-width picture.
constexpr int kSliceRows = 48;
}  // namespace

RasterWork::~RasterWork() { Cancel(); }

void RasterWork::SetLinear(bool linear) {
    std::lock_guard<std::mutex> lock(mutex_);
    linear_ = linear;
}

// Asks how many bands a huge picture would get: more than one means there are threads to share it.
bool RasterWork::Threaded() { return SvgRaster::Bands(1L << 30) > 1; }

SDL_Surface* RasterWork::Shape(SDL_Surface* surface, int w, int h, uint32_t rgb, bool linear, bool& opaque) {
    opaque = false;
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        // In the canvas's layout, SDL's copy of it is the fast one.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface && (surface->w != w || surface->h != h)) {
        // An SVG keeps its aspect; stretched here once, as the copy would have every frame.
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (exact) {
            // With blending on, the copy would mix the picture into the new surface's transparent
            // pixels; without it, colour and alpha arrive unchanged.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            bool stretched = linear && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) == 0;
            // Reached when linear is off, and also when the linear stretch fails.
            if (!stretched) SDL_BlitScaled(surface, nullptr, exact, nullptr);
            SDL_FreeSurface(surface);
            surface = exact;
        }
    }
    // White would multiply by 255 / 255, so it is skipped. With rgb 0xFF8000 a pixel of 200, 200,
    // 200 becomes 200, 100 (200 * 128 / 255, rounded down) and 0; its alpha stays.
    if (surface && rgb != 0xFFFFFF) {
        // The colour modulation as SDL applies it, once.
        uint8_t m[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
        for (int y = 0; y < surface->h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x)
                for (int k = 0; k < 3; ++k) row[x * 4 + k] = uint8_t(row[x * 4 + k] * m[k] / 255);
        }
    }
    // Tested last, on the pixels that will really be shown.
    if (surface) opaque = FullyOpaque(surface);
    return surface;
}

RasterWork::Made RasterWork::Make(const Request& request, bool linear, int bands) {
    Made made;
    made.key = request.key;
    const auto& [path, w, h, rgb] = request.key;
    SDL_Surface* surface = nullptr;
    if (!request.why.empty()) {
        made.why = request.why;
    } else if (request.svg) {
        surface = SvgRaster::Load(request.file, w, h, made.why, bands);
    } else if (SDL_RWops* rw = SDL_RWFromFile(request.file.c_str(), "rb")) {
        // The 0 leaves the stream open, so it is closed here whether or not the load worked.
        surface = IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
        if (!surface) made.why = IMG_GetError();
    } else {
        made.why = SDL_GetError();
    }
    made.surface = Shape(surface, w, h, rgb, linear, made.opaque);
    return made;
}

void RasterWork::FreeAll(std::vector<Made>& made) {
    for (Made& m : made)
        if (m.surface) SDL_FreeSurface(m.surface);
    made.clear();
}

void RasterWork::Start() {
    // A running worker is kept, so each call to Queue may come through here.
    if (worker_.joinable() || !threads_) return;
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the queue is worked in slices, as without threads.
    }
}

void RasterWork::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        // Set under the same lock as the pop, so Busy and Claim never find the request in neither
        // place.
        making_ = request.key;
        bool linear = linear_;
        lock.unlock();
        // In bands, as a frame would: a move soon after arriving waits for this one.
        Made made = Make(request, linear, 0);
        lock.lock();
        // Stored before making_ is reset and under one lock, so a Claim that wakes finds the
        // picture in done_.
        done_.push_back(std::move(made));
        making_.reset();
        madeOne_.notify_all();
    }
}

void RasterWork::Queue(std::vector<Request> requests) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.assign(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
        // A picture half drawn in slices that is no longer wanted goes.
        if (stepping_) {
            bool wanted = false;
            for (const Request& r : waiting_) wanted = wanted || r.key == stepping_->key;
            if (!wanted) {
                steps_.reset();
                stepping_.reset();
            }
        }
    }
    // Only the elements were moved out; the vector keeps its size, so this still tells whether
    // anything was queued.
    if (!requests.empty()) Start();
    wake_.notify_one();
}

void RasterWork::Withdraw() {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
}

std::optional<RasterWork::Made> RasterWork::Claim(const Key& key) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Withdrawn before the wait below, which releases the lock: the worker could otherwise begin
    // this key meanwhile.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [&](const Request& r) { return r.key == key; }),
                   waiting_.end());
    // An empty making_ differs from every key, so an idle worker means no wait.
    madeOne_.wait(lock, [&] { return making_ != key; });
    if (stepping_ && stepping_->key == key) {
        // Drawn in slices so far: the rest now, as the frame needs it.
        while (!steps_->Step(1 << 20)) {
        }
        Made made;
        made.key = key;
        made.surface = steps_->Take(made.why);
        made.surface = Shape(made.surface, std::get<1>(key), std::get<2>(key), std::get<3>(key), linear_, made.opaque);
        steps_.reset();
        stepping_.reset();
        return made;
    }
    for (auto it = done_.begin(); it != done_.end(); ++it)
        if (it->key == key) {
            Made made = std::move(*it);
            done_.erase(it);
            return made;
        }
    return std::nullopt;
}

std::vector<RasterWork::Made> RasterWork::TakeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Made> out;
    out.swap(done_);
    return out;
}

void RasterWork::Advance(double ms) {
    if (threads_ && worker_.joinable()) return;
    using Clock = std::chrono::steady_clock;
    // 2.5 ms becomes 2500 microseconds. The clock is read only between steps, so the last one may
    // run past the end.
    Clock::time_point end = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
    std::unique_lock<std::mutex> lock(mutex_);
    while (Clock::now() < end) {
        if (!stepping_) {
            if (waiting_.empty()) return;
            stepping_ = std::move(waiting_.front());
            waiting_.pop_front();
            if (!stepping_->svg || !stepping_->why.empty()) {
                // Not drawn in rows: made whole.
                done_.push_back(Make(*stepping_, linear_, 1));
                stepping_.reset();
                continue;
            }
            const auto& [path, w, h, rgb] = stepping_->key;
            steps_ = std::make_unique<SvgRaster::Steps>(stepping_->file, w, h);
            continue;
        }
        // An unfinished picture stays in stepping_ when time runs out, and the next call goes on
        // from there.
        if (!steps_->Step(kSliceRows)) continue;
        Made made;
        made.key = stepping_->key;
        made.surface = steps_->Take(made.why);
        const auto& [path, w, h, rgb] = made.key;
        made.surface = Shape(made.surface, w, h, rgb, linear_, made.opaque);
        done_.push_back(std::move(made));
        steps_.reset();
        stepping_.reset();
    }
}

bool RasterWork::Busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !waiting_.empty() || making_ || stepping_;
}

void RasterWork::Finish() {
    // With no worker to wait for, the queue is worked here, up to a second per call, until it is
    // empty.
    if (!worker_.joinable()) {
        while (Busy()) Advance(1000);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    madeOne_.wait(lock, [this] { return waiting_.empty() && !making_; });
}

void RasterWork::Cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, which the worker needs to store the picture it is finishing; that
    // one is then freed with the rest.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    FreeAll(done_);
    steps_.reset();
    stepping_.reset();
    // Lets a later Queue start a new worker, which would otherwise return at once.
    stop_ = false;
}

}  // namespace engine
