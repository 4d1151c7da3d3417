/*
 * Walks an Ogg file page by page to learn its sample rate and sample count, reading only headers
 * and skipping the packet data. The first page must carry the Vorbis identification header, which
 * gives the rate and the serial number of the stream to follow. Later pages of that serial each
 * update the running end position, and the last one becomes the count.
 */
#include "platform/VorbisInfo.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Little-endian: starts at the highest byte and shifts down, so the bytes 44 AC (hex) give 0xAC44,
// 44100.
uint64_t Le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

}  // namespace

bool VorbisInfo::Parse(const std::vector<unsigned char>& bytes, VorbisInfo& out, std::string& error) {
    const size_t size = bytes.size();
    const unsigned char* d = bytes.data();
    size_t at = 0;
    bool first = true;
    uint32_t serial = 0;
    int64_t granule = -1;
    VorbisInfo info;
    while (at < size) {
        // Lengths are compared as what remains after at, which cannot wrap since at < size here.
        if (size - at < 27 || std::memcmp(d + at, "OggS", 4) != 0) {
            error = first ? "not an Ogg file" : "damaged Ogg page at byte " + std::to_string(at);
            return false;
        }
        const size_t segments = d[at + 26];
        if (size - at < 27 + segments) {
            error = "truncated Ogg page at byte " + std::to_string(at);
            return false;
        }
        size_t body = 0;
        // The segment table holds one length per byte: two segments of 255 and 10 make a body of
        // 265, so the next page starts 27 + 2 + 265 = 294 bytes on.
        for (size_t i = 0; i < segments; ++i) body += d[at + 27 + i];
        const size_t start = at + 27 + segments;
        if (size - start < body) {
            error = "truncated Ogg page at byte " + std::to_string(at);
            return false;
        }
        const uint32_t pageSerial = static_cast<uint32_t>(Le(d + at + 14, 4));
        if (first) {
            // The identification header: type 1, "vorbis", version 0, channels, rate.
            if (body < 16 || d[start] != 1 || std::memcmp(d + start + 1, "vorbis", 6) != 0) {
                error = "not an Ogg Vorbis stream";
                return false;
            }
            if (Le(d + start + 7, 4) != 0 || d[start + 11] == 0) {
                error = "unsupported Vorbis header";
                return false;
            }
            info.rate = static_cast<long>(Le(d + start + 12, 4));
            // Where long has 32 bits, a rate above its range turns negative and is refused here
            // too.
            if (info.rate <= 0) {
                error = "Vorbis header without a sample rate";
                return false;
            }
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial) {
            // -1 marks a page on which no packet ends.
            const uint64_t g = Le(d + at + 6, 8);
            if (g != UINT64_MAX) granule = static_cast<int64_t>(g);
        }
        at = start + body;
    }
    if (first) {
        error = "not an Ogg file";
        return false;
    }
    // Still -1 when no later page of the stream gave a position.
    if (granule <= 0) {
        error = "Ogg Vorbis stream without audio";
        return false;
    }
    info.samples = granule;
    out = info;
    return true;
}

bool VorbisInfo::ReadFile(const std::string& path, VorbisInfo& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes, out, error);
}

bool VorbisInfo::LooksLikeOgg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0;
}

}  // namespace engine
