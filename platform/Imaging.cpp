/*
 * Turns packed 24-bit RGB pictures into JPEG or PNG bytes and back, crops RGBA pixels into such
 * pictures, and saves a picture as a PNG file. Decoding first walks the marker or chunk structure
 * by hand, which yields the size and applies the caller's limits before a codec sees the bytes;
 * SDL_image then loads them and the surface is copied out. Encoding checks the picture, wraps its
 * bytes as a surface and writes into a growing memory stream. Refused input and codec failures
 * come back as an empty picture, an empty vector or false.
 */
#include "platform/Imaging.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace engine {

namespace {

// Baseline JPEG cannot hold more than this per side; libjpeg reports it as a fatal error,
// which SDL_image's JPEG writer has no recovery for, so it must never get that far.
constexpr int kMaxJpegSide = 65500;

// The static runs IMG_Init once and keeps the answer, so a failure is not retried. IMG_Init
// returns a mask of formats, and both must be present: without JPEG support, PNG work is refused
// too.
bool EnsureCodecs() {
    static const bool ok = [] {
        const int wanted = IMG_INIT_JPG | IMG_INIT_PNG;
        return (IMG_Init(wanted) & wanted) == wanted;
    }();
    return ok;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A write target that grows as the encoder writes (SDL_RWFromMem has a fixed size).
struct MemorySink {
    std::vector<uint8_t> bytes;
    // May lie past the end of bytes after a seek; the next write fills the gap with zeros.
    size_t pos = 0;
    // Stays set once a write fails, so ok() reports it even if the encoder goes on.
    bool failed = false;
};

MemorySink* SinkOf(SDL_RWops* rw) { return static_cast<MemorySink*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(SinkOf(rw)->bytes.size()); }

// Seeking past the end is allowed and leaves the size alone: with 10 bytes, END + 5 gives position
// 15, and a 2-byte write there makes 17 bytes. SDL_SetError returns -1, which is also the failure
// value of a seek.
Sint64 SDLCALL SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemorySink* sink = SinkOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(sink->pos);
    else if (whence == RW_SEEK_END) base = static_cast<Sint64>(sink->bytes.size());
    else if (whence != RW_SEEK_SET) return SDL_SetError("bad seek");
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before start");
    sink->pos = static_cast<size_t>(target);
    return target;
}

size_t SDLCALL SinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
    MemorySink* sink = SinkOf(rw);
    if (size == 0 || sink->pos >= sink->bytes.size()) return 0;
    // Whole items only: with 10 bytes left and items of 4, two are read and 2 bytes remain.
    // Dividing what is left avoids multiplying maxnum by size, which could wrap.
    const size_t num = std::min(maxnum, (sink->bytes.size() - sink->pos) / size);
    std::memcpy(ptr, sink->bytes.data() + sink->pos, num * size);
    sink->pos += num * size;
    return num;
}

size_t SDLCALL SinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    MemorySink* sink = SinkOf(rw);
    if (size == 0 || num == 0) return 0;
    // Tests by division whether size * num would wrap before the product is used.
    if (num > SIZE_MAX / size) {
        sink->failed = true;
        return 0;
    }
    const size_t total = size * num;
    try {
        if (sink->pos + total > sink->bytes.size()) {
            // Encoders write in small blocks; grow geometrically so this stays linear.
            if (sink->pos + total > sink->bytes.capacity())
                sink->bytes.reserve(std::max(sink->pos + total, sink->bytes.capacity() * 2));
            sink->bytes.resize(sink->pos + total);
        }
    } catch (const std::bad_alloc&) {
        // The exception must not travel through the C encoder that called us, so running out of
        // memory becomes a short write with an SDL error.
        sink->failed = true;
        SDL_OutOfMemory();
        return 0;
    }
    std::memcpy(sink->bytes.data() + sink->pos, ptr, total);
    sink->pos += total;
    return num;
}

// Frees the RWops but not the sink, which belongs to SinkRW. An encoder that closed the stream
// would leave the destructor to free it a second time.
int SDLCALL SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Owns the RWops; encoders are always called with freedst = 0.
class SinkRW {
public:
    // The expected size is only a hint: if reserving it fails, SinkWrite still grows the buffer as
    // needed.
    explicit SinkRW(size_t expected) : rw_(SDL_AllocRW()) {
        if (!rw_) return;
        rw_->size = SinkSize;
        rw_->seek = SinkSeek;
        rw_->read = SinkRead;
        rw_->write = SinkWrite;
        rw_->close = SinkClose;
        rw_->type = SDL_RWOPS_UNKNOWN;
        rw_->hidden.unknown.data1 = &sink_;
        try {
            sink_.bytes.reserve(expected);
        } catch (const std::bad_alloc&) {
        }
    }
    ~SinkRW() {
        if (rw_) SDL_FreeRW(rw_);
    }
    // The RWops holds the address of sink_, so the object must stay where it was built; deleting
    // the copies rules out moves as well.
    SinkRW(const SinkRW&) = delete;
    SinkRW& operator=(const SinkRW&) = delete;

    SDL_RWops* get() const { return rw_; }
    bool ok() const { return rw_ && !sink_.failed && !sink_.bytes.empty(); }
    // Empties the sink, so ok() has to be asked first.
    std::vector<uint8_t> Take() { return std::move(sink_.bytes); }

private:
    SDL_RWops* rw_;
    MemorySink sink_;
};

// The byte count must match exactly, with no row padding: 4 by 2 pixels means 24 bytes. The JPEG
// side limit holds for PNG output too.
bool WellFormed(const Picture& p) {
    return p.width > 0 && p.height > 0 && p.width <= kMaxJpegSide && p.height <= kMaxJpegSide &&
           p.rgb.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3;
}

// Wraps the picture's own bytes; SDL's encoders only read from the surface.
SurfacePtr WrapPicture(const Picture& p) {
    // The surface borrows the pixels, so the picture must outlive it, and freeing the surface
    // leaves them alone.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgb.data()), p.width, p.height,
                                                         24, p.width * 3, SDL_PIXELFORMAT_RGB24));
}

// Callers check beforehand that the bytes exist. The bytes 0x01 0x2C read as 300.
uint32_t ReadBE16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t ReadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The area is computed in 64 bits, since 65536 by 65536 would wrap to 0 in 32.
bool SizeAllowed(uint32_t w, uint32_t h, const Imaging::Limits& limits) {
    return w > 0 && h > 0 && w <= uint32_t(Imaging::kMaxSide) && h <= uint32_t(Imaging::kMaxSide) &&
           int64_t(w) <= limits.maxWidth && int64_t(h) <= limits.maxHeight &&
           int64_t(w) * int64_t(h) <= Imaging::kMaxPixels;
}

// C4, C8 and CC sit in the same range but are not frame headers: Huffman tables, a reserved code
// and arithmetic conditioning.
bool IsStartOfFrame(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker structure up to EOI. SDL_image's JPEG reader pads a short file with a
// fake end marker and returns a half-grey picture without an error, so truncation and
// broken segment lengths have to be caught here.
bool CheckJpeg(const uint8_t* p, size_t n, uint32_t& width, uint32_t& height, const Imaging::Limits& limits) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    bool frame = false;
    int scans = 0;
    for (;;) {
        if (i >= n || p[i] != 0xFF) return false;
        while (i < n && p[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return false;
        const uint8_t marker = p[i++];
        // The end marker counts only after a frame header and at least one scan; bytes after it
        // are ignored.
        if (marker == 0xD9) return frame && scans > 0;
        // These markers stand alone, with no length field to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0x00 || marker == 0xD8) return false;
        if (n - i < 2) return false;
        const size_t length = ReadBE16(p + i);
        // The length includes its own two bytes, so anything under 2 is broken. Comparing with n -
        // i keeps the segment inside the buffer.
        if (length < 2 || length > n - i) return false;
        if (IsStartOfFrame(marker)) {
            // A second frame header could declare a size other than the one checked. After the
            // length come one byte of precision, then height and width, hence the offsets 3 and 5.
            if (frame || length < 8) return false;
            height = ReadBE16(p + i + 3);
            width = ReadBE16(p + i + 5);
            if (!SizeAllowed(width, height, limits)) return false;
            frame = true;
        }
        const bool startOfScan = marker == 0xDA;
        if (startOfScan && !frame) return false;
        // i stood on the length field, so this lands on the next marker or, after a scan header,
        // on the coded data.
        i += length;
        if (!startOfScan) continue;
        // Each scan can cost the decoder another pass over the picture, so a small file with very
        // many would be slow.
        if (++scans > limits.maxScans) return false;
        // Entropy-coded data: runs to the next marker other than a stuffed 0xFF00 or a restart.
        for (;;) {
            // In 12 FF 00 34 FF D9 the search stops at index 1, skips the stuffed pair to index 3,
            // then stops at index 4 and leaves D9 to the outer loop. Running out of bytes means
            // the file is truncated.
            const void* ff = std::memchr(p + i, 0xFF, n - i);
            if (!ff) return false;
            i = static_cast<size_t>(static_cast<const uint8_t*>(ff) - p);
            if (i + 1 >= n) return false;
            const uint8_t next = p[i + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                i += 2;
                continue;
            }
            break;  // a real marker (or fill bytes before one): back to the outer loop
        }
    }
}

// Walks the chunk list up to IEND. SDL_image's PNG reader ignores short reads, so a
// truncated file would be decoded from whatever was left in libpng's buffer.
bool CheckPng(const uint8_t* p, size_t n, uint32_t& width, uint32_t& height, const Imaging::Limits& limits) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
    size_t i = 8;
    bool first = true;
    bool data = false;
    for (;;) {
        // 12 bytes is the smallest chunk: length, type and checksum of 4 each, with no data. The
        // checksum itself is not verified here.
        if (n - i < 12) return false;
        const uint32_t length = ReadBE32(p + i);
        const uint8_t* type = p + i + 4;
        // Subtracting from what remains, rather than adding to i, keeps a huge length from
        // wrapping.
        if (length > 0x7FFFFFFFu || n - i - 12 < length) return false;
        for (int k = 0; k < 4; ++k) {
            const uint8_t c = type[k];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        }
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // Refuses both a file that doesn't open with IHDR and one that repeats it later.
        if (first != isHeader) return false;
        if (isHeader) {
            if (length != 13) return false;
            width = ReadBE32(p + i + 8);
            height = ReadBE32(p + i + 12);
            if (!SizeAllowed(width, height, limits)) return false;
            first = false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        if (std::memcmp(type, "IEND", 4) == 0) return data;
        // An IHDR at 8 with 13 data bytes moves i by 25, to 33.
        i += 12 + size_t(length);
    }
}

// The caller keeps ownership of the loaded surface; a converted copy, if one is needed, is freed
// on return.
Picture FromSurface(SDL_Surface* loaded) {
    SurfacePtr converted;
    SDL_Surface* s = loaded;
    if (s->format->format != SDL_PIXELFORMAT_RGB24) {
        // Keep every pixel's colour as stored: no colour-key holes, no blending with alpha.
        SDL_SetColorKey(s, SDL_FALSE, 0);
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        converted.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0));
        if (!converted) return {};
        s = converted.get();
    }
    Picture picture;
    const size_t rowBytes = size_t(s->w) * 3;
    try {
        picture.rgb.resize(rowBytes * size_t(s->h));
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {};
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    // Copies row by row because a surface may pad its rows: 5 pixels take 15 bytes, while the
    // pitch may be 16.
    for (int row = 0; row < s->h; ++row)
        std::memcpy(picture.rgb.data() + size_t(row) * rowBytes, src + size_t(row) * size_t(s->pitch), rowBytes);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    picture.width = s->w;
    picture.height = s->h;
    return picture;
}

}  // namespace

Picture Imaging::FromPixels(const uint8_t* rgba, int width, int height, int pitch, int x, int y, int w, int h,
                            bool lowerLeftOrigin) {
    if (!rgba || width <= 0 || height <= 0 || w <= 0 || h <= 0) return {};
    // The pitch is in bytes and may exceed the row, but a shorter or negative one is refused.
    if (int64_t(pitch) < int64_t(width) * 4) return {};
    // All in 64 bits: a rectangle near INT_MAX must clip, not wrap.
    const int64_t left = x;
    // With a lower-left origin only the rectangle's position is flipped; rows still come out top
    // first. For height 100, y 10 and h 20, top is 70 and rows 70 to 89 are taken.
    const int64_t top = lowerLeftOrigin ? int64_t(height) - int64_t(y) - int64_t(h) : int64_t(y);
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t y0 = std::max<int64_t>(top, 0);
    // The overhang is cut off, not shifted inward: x = -5 with w = 20 leaves columns 0 to 14.
    const int64_t x1 = std::min<int64_t>(left + w, width);
    const int64_t y1 = std::min<int64_t>(top + h, height);
    if (x0 >= x1 || y0 >= y1) return {};

    Picture picture;
    picture.width = int(x1 - x0);
    picture.height = int(y1 - y0);
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
    uint8_t* out = picture.rgb.data();
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t* src = rgba + size_t(row) * size_t(pitch) + size_t(x0) * 4;
        for (int col = 0; col < picture.width; ++col, src += 4, out += 3) {
            out[0] = src[0];
            out[1] = src[1];
            out[2] = src[2];
        }
    }
    return picture;
}

std::vector<uint8_t> Imaging::EncodeJpeg(const Picture& picture, int quality) {
    if (!WellFormed(picture) || !EnsureCodecs()) return {};
    quality = std::clamp(quality, 1, 100);
    SurfacePtr surface = WrapPicture(picture);
    if (!surface) return {};
    SinkRW sink(picture.rgb.size() / 8);
    if (!sink.get()) return {};
    // The sink is asked as well as the encoder, because a failed write may not show in the return
    // code.
    if (IMG_SaveJPG_RW(surface.get(), sink.get(), 0, quality) != 0 || !sink.ok()) return {};
    return sink.Take();
}

std::vector<uint8_t> Imaging::EncodePng(const Picture& picture) {
    if (!WellFormed(picture) || !EnsureCodecs()) return {};
    SurfacePtr surface = WrapPicture(picture);
    if (!surface) return {};
    SinkRW sink(picture.rgb.size() / 2);
    if (!sink.get()) return {};
    if (IMG_SavePNG_RW(surface.get(), sink.get(), 0) != 0 || !sink.ok()) return {};
    return sink.Take();
}

Picture Imaging::Decode(const uint8_t* bytes, size_t size, const Limits& limits) {
    // SDL_RWFromConstMem takes the size as an int, hence the upper bound.
    if (!bytes || size < 8 || size > size_t(INT_MAX)) return {};
    uint32_t width = 0;
    uint32_t height = 0;
    // Anything without this JPEG start is tried as PNG, where the signature check turns the rest
    // away.
    const bool jpeg = bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (jpeg) {
        if (!CheckJpeg(bytes, size, width, height, limits)) return {};
    } else if (!CheckPng(bytes, size, width, height, limits)) {
        return {};
    }
    if (!EnsureCodecs()) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return {};
    // The loader is picked by format, so the bytes reach the same codec whose structure was just
    // checked.
    SurfacePtr loaded(jpeg ? IMG_LoadJPG_RW(rw) : IMG_LoadPNG_RW(rw));
    SDL_RWclose(rw);
    // The limits were applied to the header's size, so the decoded surface must have exactly that
    // size.
    if (!loaded || uint32_t(loaded->w) != width || uint32_t(loaded->h) != height) return {};
    return FromSurface(loaded.get());
}

bool Imaging::SavePng(const Picture& picture, const std::string& path) {
    // Encoding comes before opening, since "wb" empties an existing file and a failed encode
    // should leave it untouched.
    const std::vector<uint8_t> png = EncodePng(picture);
    if (png.empty()) return false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) return false;
    const bool written = SDL_RWwrite(file, png.data(), 1, png.size()) == png.size();
    // Closing can flush buffered bytes, so a full disk may show only here.
    const bool closed = SDL_RWclose(file) == 0;
    if (written && closed) return true;
    std::remove(path.c_str());  // no half-written screenshot left behind
    return false;
}

}  // namespace engine
