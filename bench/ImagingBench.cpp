// Times the album path on a stage-sized capture: read-back crop, JPEG at quality 75,
// Base64 of the result, and the way back. Prints medians; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/Imaging.h"

using engine::Base64;
using engine::Imaging;
using engine::Picture;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1500;
constexpr int kRuns = 20;

// Something like a location: a gradient with patterned wallpaper, a few solid and shaded shapes with hard
// edges, thin lines, and a little sensor-like noise so it does not compress unrealistically well.
std::vector<uint8_t> SceneFrame(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 40 + 120.0f * y / h + 30.0f * x / w;
            float g = 60 + 90.0f * y / h;
            float b = 160 - 80.0f * y / h + 40.0f * x / w;
            if (y < 0.45f * h) {  // patterned wallpaper: fine detail, the costly part for JPEG
                const float p = 18.0f * std::sin(x * 0.31f) * std::sin(y * 0.23f) + 8.0f * std::sin((x + 2 * y) * 0.9f);
                r += p;
                g += p;
                b += p * 0.5f;
            }
            const float dx = x - 0.3f * w, dy = y - 0.35f * h;
            if (dx * dx + dy * dy < 0.04f * w * w) {  // a shaded round lamp
                const float k = 1.0f - std::sqrt(dx * dx + dy * dy) / (0.2f * w);
                r = 230 * k + 60;
                g = 200 * k + 40;
                b = 90 * k + 20;
            }
            if (x > 0.55f * w && x < 0.9f * w && y > 0.5f * h && y < 0.8f * h) {  // a cabinet
                r = 120;
                g = 70;
                b = 40;
                if ((x / 12) % 9 == 0 || (y / 12) % 11 == 0) r = g = b = 30;  // its panel lines
            }
            if (y > 0.85f * h && ((x + y) / 40) % 2 == 0) {  // a tiled floor
                r *= 0.6f;
                g *= 0.6f;
                b *= 0.6f;
            }
            seed = seed * 1664525u + 1013904223u;
            const float n = float(int(seed >> 28) - 8) * 0.75f;
            uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
            px[0] = uint8_t(std::clamp(r + n, 0.0f, 255.0f));
            px[1] = uint8_t(std::clamp(g + n, 0.0f, 255.0f));
            px[2] = uint8_t(std::clamp(b + n, 0.0f, 255.0f));
            px[3] = 255;
        }
    }
    return rgba;
}

double MedianMs(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return (ms[kRuns / 2 - 1] + ms[kRuns / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The capture is a stage-sized band out of a portrait frame.
    const int frameH = 1920;
    const std::vector<uint8_t> frame = SceneFrame(kWidth, frameH);
    Picture picture;
    const double cropMs = MedianMs([&] {
        picture = Imaging::FromPixels(frame.data(), kWidth, frameH, kWidth * 4, 0, 210, kWidth, kHeight, true);
    });
    if (picture.width != kWidth || picture.height != kHeight) {
        std::printf("crop failed\n");
        return 1;
    }

    std::vector<uint8_t> jpeg;
    const double jpegMs = MedianMs([&] { jpeg = Imaging::EncodeJpeg(picture, 75); });
    std::string text;
    const double b64Ms = MedianMs([&] { text = Base64::Encode(jpeg); });
    std::string rawText;
    const double b64RawMs = MedianMs([&] { rawText = Base64::Encode(picture.rgb); });

    std::vector<uint8_t> bytes;
    bool ok = true;
    const double unb64Ms = MedianMs([&] { ok = Base64::Decode(text, bytes) && ok; });
    Picture back;
    const double decodeMs = MedianMs([&] { back = Imaging::Decode(bytes); });
    if (!ok || bytes != jpeg || back.width != kWidth || back.height != kHeight) {
        std::printf("round trip failed\n");
        return 1;
    }

    // Pass a path to look at the test picture.
    if (argc > 1 && !Imaging::SavePng(picture, argv[1])) std::printf("could not write %s\n", argv[1]);

    const double rawMB = picture.rgb.size() / 1e6;
    std::printf("picture %d x %d RGB (%.2f MB), median of %d runs\n", kWidth, kHeight, rawMB, kRuns);
    std::printf("  crop from %d x %d RGBA frame  %8.2f ms\n", kWidth, frameH, cropMs);
    std::printf("  JPEG encode, quality 75        %8.2f ms  -> %zu bytes (%.1f%% of raw)\n", jpegMs, jpeg.size(),
                100.0 * jpeg.size() / picture.rgb.size());
    std::printf("  Base64 encode of the JPEG      %8.2f ms  -> %zu chars\n", b64Ms, text.size());
    std::printf("  Base64 encode of the raw RGB   %8.2f ms  -> %zu chars (%.0f MB/s)\n", b64RawMs, rawText.size(),
                rawMB / (b64RawMs / 1000));
    std::printf("  Base64 decode of the JPEG text %8.2f ms\n", unb64Ms);
    std::printf("  JPEG decode                    %8.2f ms\n", decodeMs);
    std::printf("  album save (JPEG + Base64)     %8.2f ms, load (Base64 + decode) %.2f ms\n", jpegMs + b64Ms,
                unb64Ms + decodeMs);
    return 0;
}
