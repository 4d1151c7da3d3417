/*
 * Packs numbers, strings, lists and bit sets into a byte buffer and reads them back at a moving
 * cursor. All of it rests on Put and Get, with a four-byte count ahead of anything of variable
 * length. A failed read leaves ok false for good, so later reads yield zeros or empties and one
 * check at the end is enough. Send and Receive move a whole buffer over a descriptor; under
 * Emscripten both simply fail.
 */
#include "app/ExploreWire.h"

#include <cerrno>

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace app {

void Wire::Put(uint64_t v, int bytes) {
    // Lowest byte first: Put(0x1234, 2) appends 0x34, then 0x12.
    for (int i = 0; i < bytes; ++i) buf += static_cast<char>((v >> (8 * i)) & 0xff);
}

uint64_t Wire::Get(int bytes) {
    if (!ok || at + bytes > buf.size()) {
        ok = false;
        return 0;
    }
    uint64_t v = 0;
    // Without the unsigned char cast a byte of 0x80 or more could sign-extend over the higher
    // ones.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(buf[at + i])) << (8 * i);
    at += bytes;
    return v;
}

void Wire::Count(size_t n) {
    if (n > 0xffffffffull) ok = false;
    Put(n, 4);
}

void Wire::Str(const std::string& s) {
    Count(s.size());
    buf += s;
}

std::string Wire::Str() {
    size_t n = Count();
    if (!ok || at + n > buf.size()) {
        ok = false;
        return "";
    }
    std::string s = buf.substr(at, n);
    at += n;
    return s;
}

void Wire::Lines(const std::vector<std::string>& lines) {
    Count(lines.size());
    for (const auto& l : lines) Str(l);
}

std::vector<std::string> Wire::Lines() {
    std::vector<std::string> out(Count());
    for (auto& l : out) {
        if (!ok) return {};
        l = Str();
    }
    return out;
}

void Wire::Set(const Bits& b) {
    Count(b.Words().size());
    for (uint64_t w : b.Words()) Put(w, 8);
}

Bits Wire::Set() {
    Bits b;
    size_t n = Count();
    // n counts 64-bit words, and is checked against the bytes left before the resize allocates for
    // it.
    if (!ok || at + n * 8 > buf.size()) {
        ok = false;
        return b;
    }
    b.Words().resize(n);
    for (auto& w : b.Words()) w = Get(8);
    return b;
}

#ifndef __EMSCRIPTEN__
namespace {
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the other end closed, a failure even midway through a message.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
}  // namespace

bool Send(int fd, const std::string& payload) {
    if (payload.size() > 0xffffffffull) return false;
    uint32_t n = static_cast<uint32_t>(payload.size());
    char head[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
                    static_cast<char>((n >> 24) & 0xff)};
    return WriteAll(fd, head, 4) && WriteAll(fd, payload.data(), payload.size());
}

bool Receive(int fd, std::string& payload) {
    unsigned char head[4];
    if (!ReadAll(fd, reinterpret_cast<char*>(head), 4)) return false;
    // The top byte is widened first, since 128 or more shifted by 24 does not fit an int.
    uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
    payload.resize(n);
    return ReadAll(fd, payload.data(), n);
}
#else
bool Send(int, const std::string&) { return false; }
bool Receive(int, std::string&) { return false; }
#endif

}  // namespace app
