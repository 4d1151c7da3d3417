#!/usr/bin/env bash
# Builds the web version into build-web/site/ (the page players get) and build-web/test-site/
# (the same page with the play-script hook, for the page test): index.html, game.HASH.js,
# game.HASH.wasm, game.HASH.data (named by their contents), the manifest, icons and service
# worker, each with .gz and .br copies.
# Any static file server can serve the folder; tools/web/serve.py sends the copies.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$ROOT/build-web"
SITE="$OUT/site"
TEST_SITE="$OUT/test-site"
cd "$ROOT"

say() { echo "web: $*" >&2; }
now() { date +%s.%N; }
t0=$(now)

# The libraries (and the tools, on a fresh machine).
deps="$(bash tools/web/deps.sh)"
t1=$(now)
# Emscripten's optimiser passes need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

mkdir -p "$OUT/font" "$SITE" "$TEST_SITE"

# --- the font: only the characters the game can show ----------------------------------------
# The same choice as the desktop: the game's own font if data/ has one, else VL PGothic.
font="data/fonts/game.ttf"
[ -f "$font" ] || font=/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf
[ -f "$font" ] || { say "no font: neither data/fonts/game.ttf nor $font"; exit 1; }
chars="$OUT/font/chars.txt"
python3 tools/web/font_chars.py "$ROOT" "$chars"
subset="$OUT/font/game.ttf"
if [ ! -f "$subset" ] || [ "$chars" -nt "$subset" ] || [ "$font" -nt "$subset" ] || [ "$0" -nt "$subset" ]; then
  # No layout features: SDL_ttf (without HarfBuzz) uses none of them.
  pyftsubset "$font" --text-file="$chars" --output-file="$subset.tmp" --no-hinting --layout-features='' \
    --name-IDs='*' --notdef-outline
  mv "$subset.tmp" "$subset"
  say "font subset: $(stat -c %s "$subset") bytes from $(stat -c %s "$font") ($(wc -m <"$chars") characters)"
fi

# --- the data package ----------------------------------------------------------------------
# A copy of data/ with the effects as IMA ADPCM (a quarter of the size, read by SDL's own WAV
# loader under the same names), the YAML files without their comment lines and the pictures
# without the blanks between their tags; the font subset stands in as data/fonts/game.ttf.
# Mounted at /data before main runs.
stage="$OUT/data"
/usr/bin/python3 - "$ROOT/data" "$stage" <<'EOF2'
import os, pathlib, re, shutil, subprocess, sys
import yaml
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

def lean_yaml(text):
    # Kept as it is unless it reads the same without them (a "#" line in a block text).
    out = "\n".join(l for l in text.split("\n") if not l.lstrip().startswith("#"))
    try:
        same = list(yaml.safe_load_all(out)) == list(yaml.safe_load_all(text))
    except yaml.YAMLError:
        same = False
    return out if same else text

def lean_svg(text):
    return text if "<text" in text or "xml:space" in text else re.sub(r">\s+<", "><", text)
want = set()
for p in src.rglob("*"):
    if not p.is_file() or p.suffix == ".md":
        continue
    rel = p.relative_to(src)
    want.add(rel)
    out = dst / rel
    if out.exists() and out.stat().st_mtime >= p.stat().st_mtime:
        continue
    out.parent.mkdir(parents=True, exist_ok=True)
    if p.suffix == ".wav":
        subprocess.run([sys.executable, "tools/web/adpcm.py", str(p), str(out)], check=True)
    elif p.suffix in (".yaml", ".svg"):
        text = p.read_text(encoding="utf-8")
        out.write_text(lean_yaml(text) if p.suffix == ".yaml" else lean_svg(text), encoding="utf-8")
    else:
        shutil.copyfile(p, out)
for p in sorted(dst.rglob("*"), reverse=True):
    rel = p.relative_to(dst)
    if p.is_file() and rel not in want:
        p.unlink()
    elif p.is_dir() and not any(p.iterdir()):
        p.rmdir()
EOF2
(cd "$OUT" && python3 /usr/share/emscripten/tools/file_packager.py "$OUT/game.data" \
  --preload "$stage@/data" "$subset@/data/fonts/game.ttf" \
  --js-output="$OUT/data.js.tmp" >/dev/null)
# The packager names each package with a random id; one made from the contents keeps an
# unchanged package byte for byte the same, and so the offline version key.
uuid="$(sha256sum "$OUT/game.data" | cut -c1-32 | sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')"
sed -i -E "s/\"package_uuid\": \"[0-9a-f-]+\"/\"package_uuid\": \"$uuid\"/" "$OUT/data.js.tmp"
mv "$OUT/data.js.tmp" "$OUT/data.js"

# --- the program: the page players get, and the test page's with the play-script hook -------
# -Oz: the smallest code (the page is downloaded on a phone's link).
if [ ! -f "$OUT/cmake/build.ninja" ]; then
  emcmake cmake -S . -B "$OUT/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
    -DGAME_TESTS=OFF -DGAME_BENCH=OFF -DGAME_WEB_DEPS="$deps/prefix" >"$OUT/configure.log" 2>&1 \
    || { cat "$OUT/configure.log" >&2; exit 1; }
else
  cmake "$OUT/cmake" -DGAME_WEB_DEPS="$deps/prefix" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" >"$OUT/configure.log" 2>&1 \
    || { cat "$OUT/configure.log" >&2; exit 1; }
fi
cmake --build "$OUT/cmake" --target game game_test >&2
t2=$(now)

# --- the sites -----------------------------------------------------------------------------
python3 tools/web/icons.py data/sprites/splash/studio.svg "$OUT/icons" "#FFF1D6"
python3 tools/web/site.py "$SITE" --glue "$OUT/cmake/app/game.js" --wasm "$OUT/cmake/app/game.wasm" \
  --data "$OUT/game.data" --package "$OUT/data.js" --icons "$OUT/icons"
python3 tools/web/site.py "$TEST_SITE" --test --glue "$OUT/cmake/game_test.js" --wasm "$OUT/cmake/game_test.wasm" \
  --data "$OUT/game.data" --package "$OUT/data.js" --icons "$OUT/icons"
# Precompressed copies beside each file, for a server that sends them as they are
# (tools/web/serve.py, or any with a static-compression setting).
for dir in "$SITE" "$TEST_SITE"; do
  for f in "$dir"/*; do
    case "$f" in *.gz|*.br) continue ;; esac
    [ "$f.gz" -nt "$f" ] && [ "$f.br" -nt "$f" ] && continue
    echo "$f"
  done
done | xargs -r -P 4 -I{} sh -c 'gzip -9 -n -c "$1" >"$1.gz.tmp" && mv "$1.gz.tmp" "$1.gz" && brotli -q 11 -f -o "$1.br.tmp" "$1" && touch "$1.br.tmp" && mv "$1.br.tmp" "$1.br"' sh {}
t3=$(now)

say "site: $SITE (the test page: $TEST_SITE)"
say "download (raw / gzip / brotli bytes):"
(cd "$SITE"
first="index.html $(ls game.*.js game.*.wasm game.*.data)"
for f in $first manifest.webmanifest sw.js favicon.ico icon-192.png icon-512.png icon-maskable-512.png; do
  printf 'web:   %-28s %9s %9s %9s\n' "$f" "$(stat -c %s "$f")" "$(stat -c %s "$f.gz")" "$(stat -c %s "$f.br")"
done; printf 'web:   %-28s %9s %9s %9s\n' "first visit" \
  "$(cat $first | wc -c)" "$(for f in $first; do cat "$f.gz"; done | wc -c)" \
  "$(for f in $first; do cat "$f.br"; done | wc -c)") >&2
say "$(python3 -c "import sys; a,b,c,d=map(float,sys.argv[1:]); print(f'build time: {d-a:.1f} s (libraries {b-a:.1f} s, compressing {d-c:.1f} s)')" "$t0" "$t1" "$t2" "$t3")"
