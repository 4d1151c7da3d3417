#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Picture.h"

namespace engine {

// A QR code (model 2) of a text in byte mode: the smallest symbol that holds it with 15 %
// of it recoverable, or where none does, 7 %. A text past the largest symbol (2,953 bytes)
// makes no code.
class QrCode {
public:
    enum class Level { L, M };  // the share that may be lost and still read: 7 %, 15 %

    static QrCode Encode(const std::string& text);
    // At this level and mask (0-7), or with the mask that scores best when mask < 0; the
    // smallest version from minVersion up. For the tests.
    static QrCode Encode(const std::string& text, Level level, int mask, int minVersion = 1);
    // The most bytes a symbol of the version holds at the level.
    static int Capacity(int version, Level level);

    bool Valid() const { return size_ > 0; }
    int Version() const { return (size_ - 17) / 4; }
    Level GetLevel() const { return level_; }
    int Mask() const { return mask_; }
    int Size() const { return size_; }  // modules along a side, without the quiet zone
    bool Dark(int x, int y) const { return x >= 0 && y >= 0 && x < size_ && y < size_ && modules_[y * size_ + x]; }

    // Black on white, its four-module quiet zone included, side x side pixels: whole
    // pixels a module, centred.
    Picture ToPicture(int side) const;

private:
    int size_ = 0;
    Level level_ = Level::M;
    int mask_ = 0;
    std::vector<uint8_t> modules_;
    std::vector<uint8_t> function_;  // finder, timing, alignment, format and version modules

    void Set(int x, int y, bool dark, bool isFunction);
    void DrawFunctionPatterns(int version);
    void DrawFormat(int mask);
    void PlaceData(const std::vector<uint8_t>& codewords);
    void ApplyMask(int mask);
    long Penalty() const;
};

}  // namespace engine
