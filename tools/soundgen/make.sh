#!/usr/bin/env bash
# Regenerates data/sounds: the effects as WAV, the music loops as Ogg Vorbis (mono, quality
# 4, about 50 KB each instead of 700 KB of WAV). Checks that each loop decodes to exactly
# its source's length. Installs the compiler and the Vorbis libraries when missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$ROOT/data/sounds"
QUALITY=4

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in g++ libvorbis-dev libogg-dev sox libsox-fmt-base; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$tmp/soundgen" "$ROOT/tools/soundgen/soundgen.cpp"
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$tmp/oggloop" "$ROOT/tools/soundgen/oggloop.cpp" -lvorbisenc -lvorbis -logg
mkdir -p "$tmp/wav"
"$tmp/soundgen" "$tmp/wav"
for f in "$tmp"/wav/se*.wav; do cp "$f" "$OUT/"; done
for f in "$tmp"/wav/bgm*.wav; do
  name="$(basename "$f" .wav)"
  "$tmp/oggloop" "$f" "$OUT/$name.ogg" "$QUALITY"
  want="$(soxi -s "$f")"
  got="$(soxi -s "$OUT/$name.ogg")"
  [ "$want" = "$got" ] || { echo "make.sh: $name.ogg decodes to $got samples, its source has $want" >&2; exit 1; }
done
