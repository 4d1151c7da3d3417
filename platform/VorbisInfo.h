#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The length of an Ogg Vorbis file from its pages alone, without decoding: the sample rate
// from the identification header, the sample count from the last page's granule position
// (which is also where every decoder trims the end). Clip lengths need this when there is
// no sound device to decode with.
class VorbisInfo {
public:
    long rate = 0;
    int64_t samples = 0;

    double Seconds() const { return rate > 0 ? static_cast<double>(samples) / rate : 0; }

    // False with a reason for anything that is not a complete Ogg Vorbis stream.
    static bool Parse(const std::vector<unsigned char>& bytes, VorbisInfo& out, std::string& error);
    static bool ReadFile(const std::string& path, VorbisInfo& out, std::string& error);
    // Whether the bytes start like an Ogg file.
    static bool LooksLikeOgg(const std::string& path);
};

}  // namespace engine
