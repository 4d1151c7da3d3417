// Encodes a mono 16-bit WAV music loop as Ogg Vorbis that still loops without a click.
// Not part of the game build; tools/soundgen/make.sh runs it.
//   oggloop IN.wav OUT.ogg QUALITY
//
// A lossy coder starts and ends a file as if silence lay beyond it, so a plainly encoded
// loop decodes with unrelated errors on the two sides of its wrap: a tick each time round.
// Here the coder sees a lead-in and the loop twice, and the file keeps only the packets of
// the second time round: the one before it primes the decoder (every decoder drops the
// first audio packet's output), and the last page's granule position trims the end to the
// loop's exact length. Granules are renumbered from zero, so a decoder that does not trim
// the start still starts at the loop's first sample.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Packet {
    std::vector<unsigned char> bytes;
    int64_t granule = 0;
};

bool ReadWav(const char* path, std::vector<int16_t>& samples, long& rate) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> d;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    auto u32 = [&](size_t at) { return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; };
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) return false;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        uint32_t size = u32(at + 4);
        if (at + 8 + size > d.size()) return false;
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || u16(at + 8) != 1 || u16(at + 10) != 1 || u16(at + 22) != 16) return false;
            rate = long(u32(at + 12));
            fmt = true;
        } else if (std::memcmp(d.data() + at, "data", 4) == 0 && fmt) {
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(u16(at + 8 + 2 * i));
            return !samples.empty();
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// One encoding pass, kept as packets so the caller chooses which go in the file.
struct Encoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    bool ready = false;
    std::vector<Packet> headers, audio;

    bool Init(long rate, float quality) {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
        if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) return false;
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ready = true;
        ogg_packet h[3];
        vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
        for (const ogg_packet& p : h) headers.push_back({{p.packet, p.packet + p.bytes}, 0});
        return true;
    }
    void Drain() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1)
                audio.push_back({{op.packet, op.packet + op.bytes}, op.granulepos});
        }
    }
    void Feed(const std::vector<int16_t>& s, int64_t from, int64_t count) {
        for (int64_t at = 0; at < count; at += 4096) {
            int k = int(std::min<int64_t>(4096, count - at));
            float** buf = vorbis_analysis_buffer(&vd, k);
            for (int i = 0; i < k; ++i) buf[0][i] = s[size_t(from + at + i)] / 32768.0f;
            vorbis_analysis_wrote(&vd, k);
            Drain();
        }
    }
    void Finish() {
        vorbis_analysis_wrote(&vd, 0);
        Drain();
    }
    ~Encoder() {
        if (ready) {
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: oggloop IN.wav OUT.ogg QUALITY(-1..10)\n");
        return 2;
    }
    std::vector<int16_t> loop;
    long rate = 0;
    if (!ReadWav(argv[1], loop, rate)) {
        std::fprintf(stderr, "oggloop: %s is not a mono 16-bit PCM WAV\n", argv[1]);
        return 1;
    }
    const int64_t n = int64_t(loop.size());
    const float quality = float(std::atof(argv[3])) / 10.0f;
    Encoder probe;
    if (!probe.Init(rate, quality)) {
        std::fprintf(stderr, "oggloop: the encoder takes no %ld Hz mono at quality %s\n", rate, argv[3]);
        return 1;
    }

    // The decoder's output starts at a packet boundary, which falls where the coder's
    // blocks happen to fall (multiples of 64 samples, moved by every transient). The coder
    // sees a lead-in of the loop's tail, then the loop twice; the file is the second time
    // round, once a lead-in is found that puts boundaries at both its ends. With a loop of
    // whole long blocks the coder then makes the same choices both times round, so the
    // wrap decodes as the same music it would have decoded running on: no tick.
    const int64_t tail = 8192;
    int64_t lead = -1;
    std::vector<Packet> audio, headers;
    size_t prime = 0, last = 0;
    for (int64_t p = 2048; p <= std::min<int64_t>(n, 65536) && lead < 0; p += 64) {
        Encoder e;
        e.Init(rate, quality);
        e.Feed(loop, n - p, p);
        e.Feed(loop, 0, n);
        e.Feed(loop, 0, n);
        e.Feed(loop, 0, std::min(n, tail));
        e.Finish();
        size_t from = e.audio.size(), to = e.audio.size();
        for (size_t i = 0; i < e.audio.size(); ++i) {
            if (e.audio[i].granule == p + n) from = i;
            if (e.audio[i].granule == p + 2 * n) to = i;
        }
        if (from < to && to < e.audio.size()) {
            lead = p + n;
            prime = from;
            last = to;
            audio = e.audio;
            headers = e.headers;
        }
    }
    if (lead < 0) {
        std::fprintf(stderr, "oggloop: no lead-in puts packet boundaries at both ends of the loop "
                             "(a loop of whole 1024-sample blocks finds one)\n");
        return 1;
    }


    ogg_stream_state os;
    ogg_stream_init(&os, 0x6c6f6f70);  // serial number: any constant keeps the output deterministic
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "oggloop: cannot write %s\n", argv[2]);
        return 1;
    }
    auto writePage = [&](const ogg_page& og) {
        std::fwrite(og.header, 1, size_t(og.header_len), out);
        std::fwrite(og.body, 1, size_t(og.body_len), out);
    };
    ogg_page og;
    int64_t packetno = 0;
    for (size_t i = 0; i < headers.size(); ++i) {
        ogg_packet op{headers[i].bytes.data(), long(headers[i].bytes.size()), i == 0, 0, 0, packetno++};
        ogg_stream_packetin(&os, &op);
        // The identification header has a page to itself, as the format requires.
        if (i == 0)
            while (ogg_stream_flush(&os, &og)) writePage(og);
    }
    while (ogg_stream_flush(&os, &og)) writePage(og);
    for (size_t i = prime; i <= last; ++i) {
        bool end = i == last;
        int64_t granule = end ? n : audio[i].granule - lead;
        ogg_packet op{audio[i].bytes.data(), long(audio[i].bytes.size()), 0, end, granule, packetno++};
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) writePage(og);
    }
    while (ogg_stream_flush(&os, &og)) writePage(og);
    bool ok = std::fclose(out) == 0;

    ogg_stream_clear(&os);
    if (!ok) {
        std::fprintf(stderr, "oggloop: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s  %lld samples, lead-in %lld\n", argv[2], (long long)n, (long long)lead);
    return 0;
}
