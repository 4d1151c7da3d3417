#!/usr/bin/env bash
# Builds the web version into build-web/site/: index.html, game.js, game.wasm, and the data
# package (data.js, game.data). Any static file server can serve the folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$ROOT/build-web"
SITE="$OUT/site"
cd "$ROOT"

say() { echo "web: $*" >&2; }
now() { date +%s.%N; }
t0=$(now)

# The libraries (and the tools, on a fresh machine).
deps="$(bash tools/web/deps.sh)"
t1=$(now)
# Emscripten's optimiser passes need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

mkdir -p "$OUT/font" "$SITE"

# --- the font: only the characters the game's texts use ------------------------------------
# The same choice as the desktop: the game's own font if data/ has one, else VL PGothic.
font="data/fonts/game.ttf"
[ -f "$font" ] || font=/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf
[ -f "$font" ] || { say "no font: neither data/fonts/game.ttf nor $font"; exit 1; }
chars="$OUT/font/chars.txt"
python3 - "$chars" <<'EOF'
import pathlib, sys
text = set(chr(c) for c in range(0x20, 0x7f))
text.update("\u2026\u00a0\u3000")  # ellipsis and the spaces a wrapped line may show
for p in pathlib.Path("data").rglob("*.yaml"):
    text.update(ch for ch in p.read_text(encoding="utf-8") if ch >= " ")
new = "".join(sorted(text))
out = pathlib.Path(sys.argv[1])
if not out.exists() or out.read_text(encoding="utf-8") != new:
    out.write_text(new, encoding="utf-8")
EOF
subset="$OUT/font/game.ttf"
if [ ! -f "$subset" ] || [ "$chars" -nt "$subset" ] || [ "$font" -nt "$subset" ]; then
  pyftsubset "$font" --text-file="$chars" --output-file="$subset.tmp" --no-hinting --layout-features='*' \
    --name-IDs='*' --notdef-outline
  mv "$subset.tmp" "$subset"
  say "font subset: $(stat -c %s "$subset") bytes from $(stat -c %s "$font") ($(wc -m <"$chars") characters)"
fi

# --- the data package ----------------------------------------------------------------------
# Mounted at /data before main runs; the font subset stands in as data/fonts/game.ttf.
(cd "$OUT" && python3 /usr/share/emscripten/tools/file_packager.py "$SITE/game.data" \
  --preload "$ROOT/data@/data" "$subset@/data/fonts/game.ttf" --exclude '*.md' \
  --js-output="$SITE/data.js.tmp" >/dev/null)
mv "$SITE/data.js.tmp" "$SITE/data.js"

# --- the program ---------------------------------------------------------------------------
if [ ! -f "$OUT/cmake/build.ninja" ]; then
  emcmake cmake -S . -B "$OUT/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DGAME_TESTS=OFF -DGAME_BENCH=OFF -DGAME_WEB_DEPS="$deps/prefix" >"$OUT/configure.log" 2>&1 \
    || { cat "$OUT/configure.log" >&2; exit 1; }
else
  cmake "$OUT/cmake" -DGAME_WEB_DEPS="$deps/prefix" >"$OUT/configure.log" 2>&1 || { cat "$OUT/configure.log" >&2; exit 1; }
fi
cmake --build "$OUT/cmake" --target game >&2
cp "$OUT/cmake/app/game.js" "$OUT/cmake/app/game.wasm" tools/web/index.html "$SITE/"
t2=$(now)

total=0
for f in index.html game.js game.wasm data.js game.data; do
  total=$((total + $(stat -c %s "$SITE/$f")))
done
say "site: $SITE"
say "download: $total bytes ($(( total / 1024 )) KiB): $(cd "$SITE" && for f in index.html game.js game.wasm data.js game.data; do printf '%s %s  ' "$f" "$(stat -c %s "$f")"; done)"
say "$(python3 -c "import sys; a,b,c=map(float,sys.argv[1:]); print(f'build time: {c-a:.1f} s (libraries {b-a:.1f} s)')" "$t0" "$t1" "$t2")"
