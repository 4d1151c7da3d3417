#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A set of small numbers (items, hints, clue parts, locks) with no bound of its own.
class Bits {
public:
    void Set(size_t i) {
        if (i / 64 >= words_.size()) words_.resize(i / 64 + 1, 0);
        words_[i / 64] |= 1ull << (i % 64);
    }
    bool Test(size_t i) const { return i / 64 < words_.size() && (words_[i / 64] >> (i % 64)) & 1; }
    bool Empty() const {
        for (uint64_t w : words_)
            if (w) return false;
        return true;
    }
    size_t Count() const {
        size_t n = 0;
        for (uint64_t w : words_) n += static_cast<size_t>(__builtin_popcountll(w));
        return n;
    }
    bool operator==(const Bits& o) const {
        size_t n = std::max(words_.size(), o.words_.size());
        for (size_t i = 0; i < n; ++i)
            if ((i < words_.size() ? words_[i] : 0) != (i < o.words_.size() ? o.words_[i] : 0)) return false;
        return true;
    }
    bool operator<(const Bits& o) const {
        size_t n = std::max(words_.size(), o.words_.size());
        for (size_t i = n; i-- > 0;) {
            uint64_t a = i < words_.size() ? words_[i] : 0, b = i < o.words_.size() ? o.words_[i] : 0;
            if (a != b) return a < b;
        }
        return false;
    }
    const std::vector<uint64_t>& Words() const { return words_; }
    std::vector<uint64_t>& Words() { return words_; }

private:
    std::vector<uint64_t> words_;
};

// One message between the explorer and a worker, written and read field by field in the
// same order; a read past the end clears `ok` and yields zeros.
class Wire {
public:
    std::string buf;
    size_t at = 0;
    bool ok = true;

    void Put(uint64_t v, int bytes);
    uint64_t Get(int bytes);
    void Str(const std::string& s);
    std::string Str();
    void Lines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines();
    void Set(const Bits& b);
    Bits Set();
    // A count that must fit the four bytes it travels in; a larger one clears `ok`.
    void Count(size_t n);
    size_t Count() { return static_cast<size_t>(Get(4)); }
};

// A message on a pipe: its 32-bit length, then the payload.
bool Send(int fd, const std::string& payload);
bool Receive(int fd, std::string& payload);

}  // namespace app
