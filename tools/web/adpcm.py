#!/usr/bin/env python3
"""Re-encodes a 16-bit PCM WAV as IMA ADPCM WAV (4 bits a sample), for the web package.

    adpcm.py IN.wav OUT.wav

A quarter of the size, decoded by SDL's own WAV loader, so the game reads it as before and
the file keeps its name. Effects are short and bright; ADPCM's small noise floor is below
what a phone speaker shows. Anything but mono or stereo 16-bit PCM is copied unchanged.
"""
import shutil
import struct
import sys

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
    449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
    2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
    32767]
INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK = 256  # bytes per channel and block, as common encoders write at 22 kHz


def chunks(data):
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    i = 12
    while i + 8 <= len(data):
        cid, size = data[i:i + 4], struct.unpack_from("<I", data, i + 4)[0]
        yield cid, data[i + 8:i + 8 + size]
        i += 8 + size + (size & 1)


class Channel:
    def __init__(self):
        self.pred = 0
        self.index = 0

    def encode(self, sample):
        step = STEPS[self.index]
        diff = sample - self.pred
        code = 0
        if diff < 0:
            code = 8
            diff = -diff
        # The decoder's own arithmetic, so the encoder follows what will be heard.
        delta = step >> 3
        if diff >= step:
            code |= 4
            diff -= step
            delta += step
        if diff >= step >> 1:
            code |= 2
            diff -= step >> 1
            delta += step >> 1
        if diff >= step >> 2:
            code |= 1
            delta += step >> 2
        self.pred = max(-32768, min(32767, self.pred - delta if code & 8 else self.pred + delta))
        self.index = max(0, min(88, self.index + INDEX[code & 7]))
        return code


def best_index(current, samples):
    """The step index to start a block with: the one that follows its opening best. A block's
    header may set any, and an attack after silence otherwise takes dozens of samples to reach."""
    def error(index):
        ch = Channel()
        ch.pred, ch.index = samples[0], index
        total = 0
        for s in samples[1:]:
            ch.encode(s)
            total += (s - ch.pred) ** 2
        return total
    return min(range(89), key=lambda k: (error(k), abs(k - current)))


def encode(samples, channels, rate):
    frames = len(samples) // channels
    per_block = (BLOCK - 4) * 2 + 1
    state = [Channel() for _ in range(channels)]
    out = bytearray()
    for start in range(0, frames, per_block):
        block = [samples[(start + k) * channels:(start + k + 1) * channels] for k in range(min(per_block, frames - start))]
        # The last block is filled with silence: SDL wants whole blocks.
        block += [[0] * channels] * (per_block - len(block))
        for c in range(channels):
            state[c].pred = block[0][c]
            state[c].index = best_index(state[c].index, [f[c] for f in block[:129]])
            out += struct.pack("<hBB", block[0][c], state[c].index, 0)
        # Then groups of 8 samples per channel, 4 bytes each, low nibble first.
        for g in range(1, per_block, 8):
            for c in range(channels):
                codes = [state[c].encode(block[g + k][c]) for k in range(8)]
                out += bytes(codes[k] | (codes[k + 1] << 4) for k in range(0, 8, 2))
    align = BLOCK * channels
    fmt = struct.pack("<HHIIHHHH", 0x11, channels, rate, rate * align // per_block, align, 4, 2, per_block)
    fact = struct.pack("<I", frames)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
    body += b"data" + struct.pack("<I", len(out)) + out + (b"\0" if len(out) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(src, dst):
    data = open(src, "rb").read()
    parts = dict(chunks(data))
    fmt = parts.get(b"fmt ")
    if not fmt or b"data" not in parts:
        raise ValueError(f"{src}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag != 1 or bits != 16 or channels not in (1, 2):
        shutil.copyfile(src, dst)
        return
    pcm = parts[b"data"]
    samples = list(struct.unpack("<%dh" % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2]))
    open(dst, "wb").write(encode(samples, channels, rate))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: adpcm.py IN.wav OUT.wav")
    try:
        main(sys.argv[1], sys.argv[2])
    except ValueError as e:
        sys.exit(f"adpcm: {e}")
