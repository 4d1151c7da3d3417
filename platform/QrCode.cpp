/*
 * Turns a text into a QR symbol and the symbol into pixels. The text becomes a bit stream, then
 * data codewords cut into blocks; each block gets its error correction bytes and all are
 * interleaved. The function patterns are drawn first, because they mark the modules that data
 * placement and masking must step around. The mask is chosen last, by trying all eight on the
 * finished symbol and scoring each. The helpers in the unnamed namespace derive sizes and
 * positions from the version, so capacity, block split and drawing have to agree on the same
 * module counts.
 */
#include "platform/QrCode.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

constexpr int kMaxVersion = 40;

// Error correction codewords per block and the number of blocks, by version (index 0 unused),
// for levels L and M.
constexpr int kEccPerBlock[2][kMaxVersion + 1] = {
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
};
constexpr int kBlocks[2][kMaxVersion + 1] = {
    {0, 1,  1,  1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9,  9,  10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
};
// The two bits a level has in the format information.
constexpr int kFormatBits[2] = {1, 0};

// The row of a level in the tables above. The format bits run the other way, 1 for L and 0 for M,
// so the two must not be mixed up.
int LevelIndex(QrCode::Level level) { return level == QrCode::Level::L ? 0 : 1; }

// Modules left for data and error correction once the function patterns are drawn.
int RawModules(int version) {
    // The square of the side, 4 * version + 17, less three finders with separators (192), the
    // format modules with the one that is always dark (31) and the two timing lines between the
    // finders (8 * version + 2).
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        int align = version / 7 + 2;
        // Takes off align * align - 3 patterns of 25 modules, but gives back the 5 modules that
        // each of 2 * (align - 2) patterns shares with a timing line. Version 2 has one pattern:
        // 384 - 25 = 359.
        modules -= (25 * align - 10) * align - 55;
        // Two copies of the 18-bit version information.
        if (version >= 7) modules -= 36;
    }
    return modules;
}

int DataCodewords(int version, int level) {
    // The division drops modules that fill no whole codeword: version 2 has 359, so 44 codewords
    // and 7 modules over. At M, 16 of the 44 are error correction and 28 are data.
    return RawModules(version) / 8 - kEccPerBlock[level][version] * kBlocks[level][version];
}

int CountBits(int version) { return version < 10 ? 8 : 16; }

std::vector<int> AlignmentCentres(int version) {
    if (version == 1) return {};
    int size = version * 4 + 17;
    int count = version / 7 + 2;
    // The step is rounded to an even number, so the centres fall on dark modules of the timing
    // lines. Version 7 gives 35 / 4 * 2 = 16 and the centres 6, 22, 38. For version 32 the formula
    // would give 28 where the standard has 26.
    int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> centres(static_cast<size_t>(count));
    centres[0] = 6;
    // Filled from the far end, so an uneven gap falls between the first centre, fixed at 6, and
    // the second.
    for (int i = count - 1, at = size - 7; i >= 1; i--, at -= step) centres[static_cast<size_t>(i)] = at;
    return centres;
}

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1.
uint8_t Multiply(uint8_t a, uint8_t b) {
    int product = 0;
    for (int bit = 7; bit >= 0; bit--) {
        // Doubles the product; when bit 7 was set, the XOR clears bit 8 and reduces the rest, so
        // the value stays in a byte. 0x80 times 2 gives 0x100 ^ 0x11D = 0x1D.
        product = (product << 1) ^ ((product >> 7) * 0x11D);
        if ((b >> bit) & 1) product ^= a;
    }
    return static_cast<uint8_t>(product);
}

// The generator polynomial of the degree, highest term (always 1) left out.
std::vector<uint8_t> Divisor(int degree) {
    std::vector<uint8_t> result(static_cast<size_t>(degree), 0);
    result.back() = 1;
    uint8_t root = 1;
    // Each turn multiplies the polynomial by (x - root), with the roots 1, 2, 4 and so on. For
    // degree 2 the coefficients go from 0, 1 to 1, 1 and then to 3, 2, that is x^2 + 3x + 2.
    for (int i = 0; i < degree; i++) {
        for (size_t j = 0; j < result.size(); j++) {
            result[j] = Multiply(result[j], root);
            if (j + 1 < result.size()) result[j] ^= result[j + 1];
        }
        root = Multiply(root, 2);
    }
    return result;
}

// Long division, one data byte at a time: the leading byte of the running remainder sets the
// multiple of the divisor to subtract, which in this field is an XOR. The result is as long as the
// divisor.
std::vector<uint8_t> Remainder(const std::vector<uint8_t>& data, const std::vector<uint8_t>& divisor) {
    std::vector<uint8_t> result(divisor.size(), 0);
    for (uint8_t b : data) {
        uint8_t factor = b ^ result[0];
        result.erase(result.begin());
        result.push_back(0);
        for (size_t i = 0; i < result.size(); i++) result[i] ^= Multiply(divisor[i], factor);
    }
    return result;
}

// True where the mask flips the module in column x, row y. Mask 5, for instance, flips those where
// x * y divides by 6.
bool MaskHides(int mask, int x, int y) {
    switch (mask) {
        case 0: return (x + y) % 2 == 0;
        case 1: return y % 2 == 0;
        case 2: return x % 3 == 0;
        case 3: return (x + y) % 3 == 0;
        case 4: return (x / 3 + y / 2) % 2 == 0;
        case 5: return x * y % 2 + x * y % 3 == 0;
        case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
        default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

}  // namespace

int QrCode::Capacity(int version, Level level) {
    if (version < 1 || version > kMaxVersion) return 0;
    // Takes off the mode and count fields. Rounding down always leaves 4 bits, just enough for the
    // terminator: version 1 at M has 128 bits, 116 after the fields, so 14 bytes.
    return (DataCodewords(version, LevelIndex(level)) * 8 - 4 - CountBits(version)) / 8;
}

QrCode QrCode::Encode(const std::string& text) {
    // A larger symbol at M is preferred to a smaller one at L; L is tried only when even version
    // 40 is too small at M, past 2,331 bytes.
    QrCode code = Encode(text, Level::M, -1);
    return code.Valid() ? code : Encode(text, Level::L, -1);
}

QrCode QrCode::Encode(const std::string& text, Level level, int mask, int minVersion) {
    QrCode code;
    const int li = LevelIndex(level);
    int version = std::max(1, minVersion);
    while (version <= kMaxVersion && Capacity(version, level) < static_cast<int>(text.size())) version++;
    // The code still has size 0, so Valid() is false. A minVersion above 40 ends here too.
    if (version > kMaxVersion) return code;

    // The data: byte mode, the count, the bytes, a terminator and the pad codewords.
    const int capacityBits = DataCodewords(version, li) * 8;
    std::vector<bool> bits;
    auto put = [&bits](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; i--) bits.push_back(((value >> i) & 1) != 0);
    };
    // The byte mode indicator, 0100. Fields go in highest bit first, so "A" in version 1 becomes
    // the bytes 0x40, 0x14, 0x10 once terminated.
    put(4, 4);
    put(static_cast<uint32_t>(text.size()), CountBits(version));
    for (unsigned char c : text) put(c, 8);
    put(0, std::min(4, capacityBits - static_cast<int>(bits.size())));
    put(0, (8 - static_cast<int>(bits.size() % 8)) % 8);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t b = 0;
        for (size_t j = 0; j < 8; j++) b = static_cast<uint8_t>((b << 1) | (bits[i + j] ? 1 : 0));
        data.push_back(b);
    }
    // The XOR switches the pad between 0xEC and 0x11 until the data codewords are full.
    for (uint8_t pad = 0xEC; static_cast<int>(data.size()) < capacityBits / 8; pad ^= 0xEC ^ 0x11) data.push_back(pad);

    // Split into blocks, each with its error correction, then interleaved.
    const int blocks = kBlocks[li][version], ecc = kEccPerBlock[li][version];
    const int raw = RawModules(version) / 8;
    // When the codewords do not divide evenly, the later blocks take one more data byte. Version 8
    // at M has 242 in 4 blocks: two of 60, then two of 61, with 38 and 39 data bytes beside 22 of
    // error correction.
    const int shortBlocks = blocks - raw % blocks, shortLength = raw / blocks;
    const std::vector<uint8_t> divisor = Divisor(ecc);
    std::vector<std::vector<uint8_t>> parts;
    for (int i = 0, at = 0; i < blocks; i++) {
        int length = shortLength - ecc + (i < shortBlocks ? 0 : 1);
        std::vector<uint8_t> block(data.begin() + at, data.begin() + at + length);
        at += length;
        std::vector<uint8_t> check = Remainder(block, divisor);
        if (i < shortBlocks) block.push_back(0);  // a gap, so every block is as long
        block.insert(block.end(), check.begin(), check.end());
        parts.push_back(std::move(block));
    }
    std::vector<uint8_t> codewords;
    // Takes byte i of every block in turn, leaving out the gap in the short ones, so neighbouring
    // bytes of a block end up apart and local damage is spread over the blocks.
    for (int i = 0; i <= shortLength; i++)
        for (int j = 0; j < blocks; j++)
            if (i != shortLength - ecc || j >= shortBlocks) codewords.push_back(parts[static_cast<size_t>(j)][static_cast<size_t>(i)]);

    code.size_ = version * 4 + 17;
    code.level_ = level;
    code.modules_.assign(static_cast<size_t>(code.size_ * code.size_), 0);
    code.function_ = code.modules_;
    // Needs size_, level_ and both grids set, and must come before PlaceData, which skips the
    // modules marked here.
    code.DrawFunctionPatterns(version);
    code.PlaceData(codewords);

    if (mask < 0) {
        long best = 0;
        for (int m = 0; m < 8; m++) {
            code.ApplyMask(m);
            // The format names the mask and counts in the score, so it is redrawn for each trial.
            // On a tie the lower mask stays.
            code.DrawFormat(m);
            long score = code.Penalty();
            if (mask < 0 || score < best) {
                mask = m;
                best = score;
            }
            code.ApplyMask(m);  // undone: a mask is its own inverse
        }
    }
    code.mask_ = mask;
    code.ApplyMask(mask);
    code.DrawFormat(mask);
    return code;
}

void QrCode::Set(int x, int y, bool dark, bool isFunction) {
    size_t at = static_cast<size_t>(y * size_ + x);
    modules_[at] = dark ? 1 : 0;
    if (isFunction) function_[at] = 1;
}

void QrCode::DrawFunctionPatterns(int version) {
    // The timing lines run the full side; the finders drawn next overwrite their ends.
    for (int i = 0; i < size_; i++) {
        Set(6, i, i % 2 == 0, true);
        Set(i, 6, i % 2 == 0, true);
    }
    // The three finders with their light separators.
    const int finders[3][2] = {{3, 3}, {size_ - 4, 3}, {3, size_ - 4}};
    for (const auto& f : finders)
        for (int dy = -4; dy <= 4; dy++)
            for (int dx = -4; dx <= 4; dx++) {
                int x = f[0] + dx, y = f[1] + dy;
                if (x < 0 || y < 0 || x >= size_ || y >= size_) continue;
                // Rings around the centre: 0, 1 and 3 are dark, 2 is light, and 4 is the light
                // separator, cut off at the symbol's edge.
                int ring = std::max(std::abs(dx), std::abs(dy));
                Set(x, y, ring != 2 && ring != 4, true);
            }
    const std::vector<int> centres = AlignmentCentres(version);
    const size_t n = centres.size();
    for (size_t i = 0; i < n; i++)
        for (size_t j = 0; j < n; j++) {
            // Not over the finders.
            if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++)
                    Set(centres[i] + dx, centres[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1, true);
        }
    // Reserved until the mask is chosen.
    DrawFormat(0);
    if (version >= 7) {
        int rem = version;
        // Leaves the 12-bit check value that goes below the version number. Version 7 gives 0xC94,
        // so the bits are 0x7C94.
        for (int i = 0; i < 12; i++) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        const long bits = static_cast<long>(version) << 12 | rem;
        for (int i = 0; i < 18; i++) {
            bool dark = ((bits >> i) & 1) != 0;
            int a = size_ - 11 + i % 3, b = i / 3;
            Set(a, b, dark, true);
            Set(b, a, dark, true);
        }
    }
}

void QrCode::DrawFormat(int mask) {
    // Two level bits and three mask bits, followed below by a 10-bit remainder. The final XOR
    // keeps M with mask 0, otherwise all zeros, from being drawn all light: it gives 0x5412.
    const int data = kFormatBits[LevelIndex(level_)] << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    const int bits = (data << 10 | rem) ^ 0x5412;
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    // The first copy bends around the top left finder and jumps over row 6 and column 6, which
    // belong to the timing lines. The second is split between the other two finders.
    for (int i = 0; i <= 5; i++) Set(8, i, bit(i), true);
    Set(8, 7, bit(6), true);
    Set(8, 8, bit(7), true);
    Set(7, 8, bit(8), true);
    for (int i = 9; i < 15; i++) Set(14 - i, 8, bit(i), true);
    for (int i = 0; i < 8; i++) Set(size_ - 1 - i, 8, bit(i), true);
    for (int i = 8; i < 15; i++) Set(8, size_ - 15 + i, bit(i), true);
    Set(8, size_ - 8, true, true);  // always dark
}

void QrCode::PlaceData(const std::vector<uint8_t>& codewords) {
    const size_t total = codewords.size() * 8;
    size_t i = 0;
    // Two columns at a time from the right, up and down in turn, past the timing column.
    for (int right = size_ - 1; right >= 1; right -= 2) {
        // Moves past the timing column, so the last pairs are 5-4, 3-2 and 1-0. The test below
        // still alternates the direction after this shift.
        if (right == 6) right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < size_; step++)
            for (int j = 0; j < 2; j++) {
                int x = right - j, y = upward ? size_ - 1 - step : step;
                size_t at = static_cast<size_t>(y * size_ + x);
                // Modules left over once the codewords run out stay light here, but are masked
                // like data.
                if (function_[at] || i >= total) continue;
                modules_[at] = (codewords[i >> 3] >> (7 - (i & 7))) & 1;
                i++;
            }
    }
}

void QrCode::ApplyMask(int mask) {
    for (int y = 0; y < size_; y++)
        for (int x = 0; x < size_; x++) {
            size_t at = static_cast<size_t>(y * size_ + x);
            if (!function_[at] && MaskHides(mask, x, y)) modules_[at] ^= 1;
        }
}

// The standard's score of what makes a symbol hard to read: long runs, blocks of one colour,
// look-alikes of the finders and an uneven share of dark modules. Lower is better.
long QrCode::Penalty() const {
    long score = 0;
    // Swaps the coordinates on the second pass, so the same code scores rows and then columns.
    auto at = [this](int x, int y, bool byRow) { return byRow ? Dark(x, y) : Dark(y, x); };
    for (int pass = 0; pass < 2; pass++) {
        const bool byRow = pass == 0;
        for (int line = 0; line < size_; line++) {
            int run = 0;
            for (int i = 0; i < size_; i++) {
                run = i > 0 && at(i, line, byRow) == at(i - 1, line, byRow) ? run + 1 : 1;
                // A run of 7 scores 3 + 1 + 1 = 5.
                if (run == 5) score += 3;
                else if (run > 5) score += 1;
            }
            // Dark-light-dark-dark-dark-light-dark with four light on one side.
            static const bool kFinder[7] = {true, false, true, true, true, false, true};
            for (int i = 0; i + 7 <= size_; i++) {
                bool match = true;
                for (int k = 0; k < 7 && match; k++) match = at(i + k, line, byRow) == kFinder[k];
                if (!match) continue;
                bool lightBefore = true, lightAfter = true;
                // Dark() is false outside the symbol, so a pattern at the edge counts as having
                // light beside it.
                for (int k = 1; k <= 4; k++) {
                    lightBefore = lightBefore && !at(i - k, line, byRow);
                    lightAfter = lightAfter && !at(i + 6 + k, line, byRow);
                }
                if (lightBefore || lightAfter) score += 40;
            }
        }
    }
    for (int y = 0; y + 1 < size_; y++)
        for (int x = 0; x + 1 < size_; x++) {
            bool c = Dark(x, y);
            // The squares overlap: a 3 x 3 area of one colour holds four and scores 12.
            if (c == Dark(x + 1, y) && c == Dark(x, y + 1) && c == Dark(x + 1, y + 1)) score += 3;
        }
    long dark = 0;
    for (uint8_t m : modules_) dark += m;
    const long total = static_cast<long>(modules_.size());
    // 10 for each full 5 points away from half dark: 58 % scores 10, 54 % nothing.
    score += 10 * (std::labs(dark * 100 / total - 50) / 5);
    return score;
}

Picture QrCode::ToPicture(int side) const {
    Picture picture;
    if (!Valid() || side <= 0) return picture;
    picture.width = picture.height = side;
    picture.rgb.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 3, 255);
    const int span = size_ + 8;
    // Side 100 for version 1 spans 29 modules, so 3 pixels each and an origin of 18. When side is
    // below span the unit stays 1 and the margin shrinks.
    const int unit = std::max(1, side / span);
    const int origin = (side - unit * size_) / 2;
    for (int y = 0; y < size_; y++)
        for (int x = 0; x < size_; x++) {
            if (!Dark(x, y)) continue;
            for (int py = origin + y * unit; py < origin + (y + 1) * unit; py++) {
                // With a side smaller than the symbol the origin is negative; these checks crop
                // the drawing to the buffer.
                if (py < 0 || py >= side) continue;
                for (int px = origin + x * unit; px < origin + (x + 1) * unit; px++) {
                    if (px < 0 || px >= side) continue;
                    uint8_t* p = &picture.rgb[(static_cast<size_t>(py) * static_cast<size_t>(side) + static_cast<size_t>(px)) * 3];
                    p[0] = p[1] = p[2] = 0;
                }
            }
        }
    return picture;
}

}  // namespace engine
