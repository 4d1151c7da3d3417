// Writes the game's sound effects and music as 16-bit mono 22050 Hz WAV files.
// Not part of the game build: tools/soundgen/make.sh runs it, keeps the effects as they are
// and encodes the music loops as Ogg Vorbis. The output is deterministic (fixed noise seed),
// so re-running it changes no committed file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

uint32_t g_seed = 0x2545F491u;
double Noise() {
    g_seed = g_seed * 1664525u + 1013904223u;
    return (g_seed >> 8) / double(1u << 23) - 1.0;
}

struct Partial {
    double ratio, amp;
};

struct Instrument {
    std::vector<Partial> partials{{1, 1}};
    double attack = 0.01;    // seconds to full level
    double decay = 0.3;      // time constant of the fall from full level to the sustain level
    double sustain = 0;      // level held while the note is down
    double release = 0.15;   // time constant after the note ends
    double brightDecay = 0;  // partial k also falls as exp(-t * k * brightDecay): bright attack, mellow tail
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

// A mono buffer. Looped buffers wrap what runs past the end into the start, so a note
// ringing over the loop point carries on seamlessly when the file repeats.
struct Buffer {
    std::vector<double> s;
    bool loop = false;

    explicit Buffer(double seconds, bool looped = false)
        : s(static_cast<size_t>(std::llround(seconds * kRate)), 0.0), loop(looped) {}
    void Add(long i, double v) {
        long n = static_cast<long>(s.size());
        if (loop) s[static_cast<size_t>(((i % n) + n) % n)] += v;
        else if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
    }
};

void Note(Buffer& b, const Instrument& in, double start, double length, double freq, double amp) {
    const double tail = in.release * 6;
    const long n = static_cast<long>((length + tail) * kRate);
    const long first = static_cast<long>(std::llround(start * kRate));
    std::vector<double> phase(in.partials.size(), 0.0);
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = t < in.attack ? t / in.attack
                                   : in.sustain + (1 - in.sustain) * std::exp(-(t - in.attack) / in.decay);
        if (t > length) env *= std::exp(-(t - length) / in.release);
        // The last few milliseconds go to zero so a cut tail never clicks.
        double left = (n - i) / double(kRate);
        if (left < 0.005) env *= left / 0.005;
        double f = freq;
        if (in.vibratoDepth > 0) {
            double depth = in.vibratoDepth * std::min(1.0, t / 0.3);
            f *= std::pow(2.0, depth * std::sin(2 * kPi * in.vibratoHz * t) / 12);
        }
        double v = 0;
        for (size_t k = 0; k < in.partials.size(); ++k) {
            const Partial& p = in.partials[k];
            double pf = f * p.ratio;
            if (pf >= kRate * 0.45) continue;
            phase[k] += 2 * kPi * pf / kRate;
            double bright = in.brightDecay > 0 ? std::exp(-t * double(k + 1) * in.brightDecay) : 1;
            v += p.amp * bright * std::sin(phase[k]);
        }
        b.Add(first + i, amp * env * v);
    }
}

// Filtered noise with a fast exponential decay: ticks, hats and the shutter. Bright bursts
// are high-passed, dark ones low-passed (brightness 0..1).
void Burst(Buffer& b, double start, double decay, double length, double amp, double brightness) {
    const long first = static_cast<long>(std::llround(start * kRate));
    const long n = static_cast<long>(length * kRate);
    const bool high = brightness > 0.5;
    const double a = high ? 0.4 * (1 - brightness) + 0.05 : 0.05 + 0.5 * brightness;
    double low = 0;
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double x = Noise();
        low += a * (x - low);
        double env = std::min(1.0, t / 0.0008) * std::exp(-t / decay);
        double left = (n - i) / double(kRate);
        if (left < 0.003) env *= left / 0.003;
        b.Add(first + i, amp * env * (high ? x - low : 2 * low));
    }
}

// A few echoes of the whole mix, wrapped like the notes.
void Echo(Buffer& b, double delay, double gain, int taps) {
    std::vector<double> dry = b.s;
    long n = static_cast<long>(dry.size());
    long d = static_cast<long>(delay * kRate);
    double g = gain;
    for (int tap = 1; tap <= taps; ++tap, g *= gain)
        for (long i = 0; i < n; ++i) {
            long from = i - d * tap;
            if (b.loop) from = ((from % n) + n) % n;
            else if (from < 0) continue;
            b.s[static_cast<size_t>(i)] += g * dry[static_cast<size_t>(from)];
        }
}

void Normalize(Buffer& b, double peak) {
    double m = 0;
    for (double v : b.s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (double& v : b.s) v *= peak / m;
}

// Starts a loop at the zero crossing nearest its musical start: the first play begins
// without a click, and the end still runs straight into the start.
void RotateToZeroCrossing(Buffer& b) {
    long n = static_cast<long>(b.s.size());
    long best = 0;
    double bestLevel = 1e9;
    for (long off = -400; off <= 400; ++off) {
        long i = ((off % n) + n) % n;
        long prev = ((i - 1) % n + n) % n;
        if ((b.s[static_cast<size_t>(prev)] <= 0) != (b.s[static_cast<size_t>(i)] <= 0) || b.s[static_cast<size_t>(i)] == 0) {
            double level = std::abs(b.s[static_cast<size_t>(i)]) + std::abs(off) * 1e-6;
            if (level < bestLevel) {
                bestLevel = level;
                best = i;
            }
        }
    }
    std::rotate(b.s.begin(), b.s.begin() + best, b.s.end());
}

bool WriteWav(const std::string& path, const Buffer& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        unsigned char c[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char c[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    uint32_t data = static_cast<uint32_t>(b.s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    for (double v : b.s) u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(v * 32767), -32767L, 32767L))));
    return std::fclose(f) == 0;
}

// ------------------------------------------------------------------ instruments

const Instrument kChime{{{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.05}}, 0.004, 0.35, 0, 0.2, 0.6};
const Instrument kBright{{{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.15}, {5, 0.08}}, 0.005, 0.25, 0.25, 0.12, 0.9};
const Instrument kDing{{{1, 1}, {2, 0.12}, {3, 0.04}}, 0.006, 0.9, 0, 0.5, 0.3};
const Instrument kMelody{{{1, 1}, {2, 0.25}, {3, 0.12}, {4, 0.04}}, 0.015, 0.4, 0.55, 0.09, 0.4, 5.0, 0.08};
const Instrument kBass{{{1, 1}, {2, 0.45}, {3, 0.15}}, 0.008, 0.35, 0.35, 0.08, 0.5};
const Instrument kComp{{{1, 1}, {2, 0.3}, {3, 0.1}}, 0.006, 0.09, 0, 0.05, 1.0};
const Instrument kFlute{{{1, 1}, {2, 0.18}, {3, 0.05}}, 0.12, 0.6, 0.75, 0.35, 0, 4.5, 0.12};
const Instrument kPad{{{1, 1}, {2, 0.2}, {3, 0.06}}, 0.6, 1.5, 0.8, 0.9, 0, 0.3, 0.05};
const Instrument kHarp{{{1, 1}, {2, 0.4}, {3, 0.15}, {4, 0.06}}, 0.004, 0.5, 0, 0.4, 0.8};
const Instrument kPiano{{{1, 1}, {2, 0.5}, {3, 0.22}, {4, 0.1}, {5, 0.05}}, 0.005, 0.9, 0.15, 0.5, 0.7};
const Instrument kWarmBass{{{1, 1}, {2, 0.35}, {3, 0.08}}, 0.02, 1.2, 0.45, 0.3, 0.2};

struct Step {
    double beats;
    int note;  // MIDI; 0 is a rest
};

// Plays a line of notes from `start` (in beats); returns where it ends.
double Line(Buffer& b, const Instrument& in, double beat, double start, const std::vector<Step>& steps, double amp,
            double legato = 0.92) {
    double at = start;
    for (const Step& s : steps) {
        if (s.note > 0) Note(b, in, at * beat, s.beats * beat * legato, Midi(s.note), amp);
        at += s.beats;
    }
    return at;
}

// ------------------------------------------------------------------ effects

Buffer Success() {
    Buffer b(0.6);
    const int notes[] = {72, 76, 79, 84};  // C E G C, rising
    for (int i = 0; i < 4; ++i) Note(b, kChime, 0.07 * i, 0.05, Midi(notes[i]), i == 3 ? 0.5 : 0.38);
    Note(b, kChime, 0.21, 0.05, Midi(91), 0.08);  // a high sparkle over the top note
    return b;
}

Buffer Click() {
    Buffer b(0.06);
    // A short downward pitch sweep reads as a soft pop rather than a beep.
    double phase = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = double(i) / kRate;
        double f = 500 + 1100 * std::exp(-t / 0.006);
        phase += 2 * kPi * f / kRate;
        double env = std::min(1.0, t / 0.0007) * std::exp(-t / 0.009);
        double left = (b.s.size() - i) / double(kRate);
        if (left < 0.004) env *= left / 0.004;
        b.s[i] = env * std::sin(phase);
    }
    Burst(b, 0, 0.002, 0.02, 0.15, 0.9);
    return b;
}

Buffer Start() {
    Buffer b(0.7);
    Note(b, kBright, 0.0, 0.12, Midi(79), 0.45);   // G
    Note(b, kBright, 0.14, 0.3, Midi(84), 0.5);    // up to C
    Note(b, kBright, 0.14, 0.3, Midi(88), 0.22);   // with the E above
    Note(b, kChime, 0.14, 0.05, Midi(96), 0.06);
    return b;
}

Buffer Shutter() {
    Buffer b(0.25);
    Burst(b, 0.0, 0.006, 0.05, 0.9, 0.9);    // the click of the blade opening
    Burst(b, 0.0, 0.012, 0.06, 0.4, 0.2);
    Burst(b, 0.09, 0.01, 0.08, 0.8, 0.85);   // and the clack of it closing
    Burst(b, 0.09, 0.02, 0.1, 0.5, 0.15);
    Instrument thump{{{1, 1}}, 0.001, 0.02, 0, 0.01};
    Note(b, thump, 0.09, 0.02, 140, 0.35);
    return b;
}

Buffer Elevator() {
    Buffer b(1.2);
    Note(b, kDing, 0.0, 0.3, Midi(76), 0.5);   // E
    Note(b, kDing, 0.42, 0.3, Midi(72), 0.5);  // C
    return b;
}

Buffer Bell() {
    Buffer b(1.5);
    // Partials of a struck bell: hum, prime, minor third, fifth, nominal and the
    // inharmonic upper ones; the high ones die first.
    const double f = Midi(67);
    const struct { double ratio, amp, decay; } partials[] = {
        {0.5, 0.35, 1.2}, {1.0, 0.6, 0.9}, {1.183, 0.4, 0.7}, {1.506, 0.25, 0.55}, {2.0, 0.5, 0.5},
        {2.514, 0.2, 0.35}, {2.662, 0.15, 0.3}, {3.011, 0.12, 0.25}, {4.166, 0.08, 0.15}, {5.433, 0.05, 0.1},
    };
    for (const auto& p : partials) {
        Instrument one{{{1, 1}}, 0.002, p.decay, 0, 0.3};
        Note(b, one, 0, 1.45, f * p.ratio, p.amp);
    }
    Burst(b, 0, 0.004, 0.03, 0.2, 0.8);  // the strike
    // Fade the last 0.15 s so the file ends in silence.
    for (size_t i = 0; i < b.s.size(); ++i) {
        double left = (b.s.size() - i) / double(kRate);
        if (left < 0.15) b.s[i] *= left / 0.15;
    }
    return b;
}

// ------------------------------------------------------------------ music

// A loop lasts a whole number of 1024-sample blocks, so the Ogg Vorbis coder
// (tools/soundgen/oggloop.cpp) codes every time round alike and the wrap decodes without a
// tick. The tempo gives way to it by under 0.2%.
double LoopBeat(double beats, double beat) {
    const double samples = std::ceil(beats * beat * kRate / 1024) * 1024;
    return samples / kRate / beats;
}

// Cheerful: 120 BPM, 8 bars of 4/4, about 16 s. Walking bass, a bouncy tune, off-beat chords.
Buffer Town() {
    const double beat = LoopBeat(8 * 4, 0.5);
    Buffer b(8 * 4 * beat, true);
    Line(b, kBass, beat, 0, {{1, 48}, {1, 52}, {1, 55}, {1, 57},   // C
                             {1, 45}, {1, 47}, {1, 48}, {1, 52},   // Am
                             {1, 41}, {1, 45}, {1, 48}, {1, 50},   // F
                             {1, 43}, {1, 47}, {1, 50}, {1, 47},   // G
                             {1, 48}, {1, 52}, {1, 55}, {1, 52},   // C
                             {1, 45}, {1, 48}, {1, 52}, {1, 48},   // Am
                             {1, 50}, {1, 53}, {1, 43}, {1, 47},   // Dm G
                             {1, 48}, {1, 43}, {1, 45}, {1, 47}},  // C, walking back up
         0.55, 0.85);
    Line(b, kMelody, beat, 0, {{1, 76}, {0.5, 79}, {0.5, 76}, {1, 72}, {1, 74},
                               {1.5, 76}, {0.5, 74}, {1, 72}, {1, 69},
                               {0.5, 72}, {0.5, 77}, {1, 81}, {1, 79}, {1, 77},
                               {1, 74}, {0.5, 71}, {0.5, 74}, {2, 79},
                               {1, 76}, {0.5, 79}, {0.5, 76}, {1, 84}, {0.5, 83}, {0.5, 81},
                               {1, 81}, {0.5, 79}, {0.5, 76}, {1, 72}, {1, 76},
                               {1, 77}, {1, 81}, {1, 79}, {0.5, 74}, {0.5, 77},
                               {1, 76}, {0.5, 74}, {0.5, 76}, {2, 72}},
         0.4, 0.85);
    const std::vector<std::vector<int>> chords = {{64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 67, 71},
                                                  {64, 67, 72}, {64, 69, 72}, {62, 65, 69}, {64, 67, 72}};
    for (int bar = 0; bar < 8; ++bar)
        for (int b2 : {1, 3}) {
            const std::vector<int>& c = (bar == 6 && b2 == 3) ? std::vector<int>{62, 67, 71} : chords[bar];
            for (int n : c) Note(b, kComp, (bar * 4 + b2) * beat, 0.12, Midi(n), 0.1);
        }
    for (int e = 0; e < 64; ++e)
        if (e % 2 == 1) Burst(b, e * beat / 2, 0.015, 0.06, e % 4 == 3 ? 0.06 : 0.04, 0.95);
    Echo(b, beat * 0.75, 0.18, 2);
    Normalize(b, 0.8);
    RotateToZeroCrossing(b);
    return b;
}

// Calm and airy: a slow waltz, 90 BPM, 8 bars of 3/4, about 16 s. Pads, harp, a breathy flute.
Buffer Park() {
    const double beat = LoopBeat(8 * 3, 60.0 / 90);
    Buffer b(8 * 3 * beat, true);
    const std::vector<std::vector<int>> chords = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                                                  {53, 57, 60}, {45, 48, 52}, {46, 50, 53}, {48, 53, 55}};
    for (int bar = 0; bar < 8; ++bar) {
        const auto& c = chords[bar];
        for (int n : c) Note(b, kPad, bar * 3 * beat, 3 * beat * 0.95, Midi(n + 12), 0.09);
        Note(b, kWarmBass, bar * 3 * beat, 2.5 * beat, Midi(c[0] - 12), 0.3);
        const int pattern[] = {c[0] + 12, c[1] + 12, c[2] + 12, c[0] + 24, c[2] + 12, c[1] + 12};
        for (int e = 0; e < 6; ++e)
            Note(b, kHarp, (bar * 3 + e * 0.5) * beat, 0.4 * beat, Midi(pattern[e]), e == 0 ? 0.18 : 0.12);
    }
    Line(b, kFlute, beat, 0, {{2, 81}, {1, 79}, {3, 77}, {2, 74}, {1, 77}, {3, 76},
                              {2, 81}, {1, 84}, {1.5, 84}, {1.5, 81}, {1, 82}, {1, 81}, {1, 77}, {3, 79}},
         0.3, 0.95);
    Echo(b, beat, 0.3, 3);
    Normalize(b, 0.75);
    RotateToZeroCrossing(b);
    return b;
}

// Warm and a little nostalgic: 60 BPM, 4 bars of 4/4, about 16 s, two chords a bar on a soft
// piano with broken chords under a simple tune.
Buffer House() {
    const double beat = LoopBeat(4 * 4, 1.0);
    Buffer b(4 * 4 * beat, true);
    struct Chord {
        int bass;
        std::vector<int> tones;
    };
    const Chord chords[] = {{43, {55, 59, 62}}, {42, {54, 59, 62}}, {40, {52, 55, 59}}, {38, {50, 54, 57}},
                            {36, {48, 52, 55}}, {35, {47, 50, 55}}, {33, {45, 48, 52}}, {38, {50, 54, 57}}};
    for (int i = 0; i < 8; ++i) {
        const Chord& c = chords[i];
        double at = i * 2 * beat;
        Note(b, kWarmBass, at, 1.9 * beat, Midi(c.bass + 12), 0.35);
        const int pattern[] = {c.tones[0], c.tones[2], c.tones[1] + 12, c.tones[2]};
        for (int e = 0; e < 4; ++e) Note(b, kPiano, at + e * 0.5 * beat, 0.45 * beat, Midi(pattern[e]), 0.16);
    }
    Line(b, kPiano, beat, 0, {{1, 71}, {1, 74}, {1, 74}, {1, 78}, {1.5, 79}, {0.5, 78}, {1, 76}, {1, 74},
                              {1, 76}, {1, 79}, {1.5, 74}, {0.5, 71}, {1, 72}, {0.5, 71}, {0.5, 69}, {1, 66}, {1, 69}},
         0.36, 0.95);
    Echo(b, beat * 0.75, 0.22, 3);
    Normalize(b, 0.75);
    RotateToZeroCrossing(b);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "data/sounds";
    std::vector<std::pair<std::string, Buffer (*)()>> files = {
        {"se0", Success}, {"se1", Click}, {"se2", Start}, {"se3", Shutter}, {"se4", Elevator}, {"se5", Bell},
        {"bgm0", Town},   {"bgm1", Park}, {"bgm2", House},
    };
    for (const auto& [name, make] : files) {
        Buffer b = make();
        if (!b.loop) {
            // Effects end in silence however their last note was cut.
            for (size_t i = 0; i < b.s.size(); ++i) {
                double left = (b.s.size() - i) / double(kRate);
                if (left < 0.02) b.s[i] *= left / 0.02;
            }
            Normalize(b, 0.85);
        }
        std::string path = dir + "/" + name + ".wav";
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s  %.3f s\n", path.c_str(), double(b.s.size()) / kRate);
    }
    return 0;
}
