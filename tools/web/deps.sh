#!/usr/bin/env bash
# Builds the libraries of the web version (SDL2 and its image, mixer and font libraries,
# FreeType, SQLite, yaml-cpp) for WebAssembly from Debian's source packages. They go to a
# cache outside the clone, in a folder named after their versions, the compiler's and this
# script's, so a second build finds them and skips them. Prints the folder on stdout.
#
# Nothing comes from anywhere but Debian's archive: the tools and the sources are Debian
# packages, and emcc is told to take no ports.
set -euo pipefail

SRC_PKGS=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype sqlite3 yaml-cpp libunibreak)
# The page test's other engines: WebKitGTK's driver (under a virtual display) and Firefox ESR.
TOOL_PKGS=(emscripten chromium tcl dpkg-dev fonttools fonts-vlgothic python3 cmake ninja-build gcc make xz-utils brotli gzip python3-yaml imagemagick
           webkit2gtk-driver firefox-esr xvfb xauth
           zbar-tools)  # the page test reads the save code's QR picture back
CACHE_ROOT="${ESCAPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-web-deps}"
JOBS="${ESCAPE_WEB_JOBS:-$(nproc)}"
HERE="$(cd "$(dirname "$0")" && pwd)"

say() { echo "web-deps: $*" >&2; }
die() { echo "web-deps: $*" >&2; exit 1; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# --- tools --------------------------------------------------------------------------------
missing=()
for p in "${TOOL_PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The driver of the page test needs node; any node will do (emscripten pulls Debian's in).
if [ ${#missing[@]} -gt 0 ]; then
  say "installing: ${missing[*]}"
  $SUDO apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}" >&2
fi
command -v emcc >/dev/null || die "emcc not found after installing emscripten"

# --- source lists -------------------------------------------------------------------------
# apt-get source needs deb-src entries; when there are none, add Debian's own in a file of
# ours, for the release this machine runs.
if ! apt-get source --print-uris -q libsdl2 >/dev/null 2>&1; then
  . /etc/os-release
  codename="${VERSION_CODENAME:?no release codename in /etc/os-release}"
  list=/etc/apt/sources.list.d/escape-web-src.sources
  say "enabling Debian's source lists in $list"
  $SUDO tee "$list" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -q >&2
  apt-get source --print-uris -q libsdl2 >/dev/null || die "apt-get source still finds no sources"
fi

# --- cache key ----------------------------------------------------------------------------
# The .dsc names carry the exact versions apt-get source would fetch.
dscs="$(apt-get source --print-uris -q "${SRC_PKGS[@]}" | grep -o "'[^']*\.dsc'" | tr -d "'" | xargs -n1 basename | sort)"
[ "$(echo "$dscs" | wc -l)" -eq ${#SRC_PKGS[@]} ] || die "expected ${#SRC_PKGS[@]} source packages, apt offers: $dscs"
# The recipe below is part of the key; the tool list above is not.
key="$( { echo "$dscs"; emcc --version | head -1; sed -n '/^# --- sources/,$p' "$0"; } | sha256sum | cut -c1-16)"
DIR="$CACHE_ROOT/$key"
PREFIX="$DIR/prefix"
# ./web and the web test may start at once: one builds, the other waits and finds the result.
mkdir -p "$CACHE_ROOT"
exec 9>"$CACHE_ROOT/$key.lock"
flock 9
if [ -f "$DIR/complete" ] && [ -f "$DIR/build/libunibreak.done" ]; then
  say "libraries cached in $DIR"
  echo "$DIR"
  exit 0
fi

[ -f "$DIR/complete" ] || say "building the libraries into $DIR"
mkdir -p "$DIR/src" "$DIR/build" "$PREFIX/include" "$PREFIX/lib"
echo "$dscs" >"$DIR/versions"
start=$(date +%s)

# No -sUSE_* option and no bare -lSDL2* anywhere, so emcc never reaches for a port.
export NODE_PATH=/usr/share/nodejs
CFLAGS_WEB="-Os -DNDEBUG"
# The smallest code where speed hardly counts on the page (SDL's core under WebGL, the mixer,
# the store's SQL); the picture and font rasterisers and the data parser keep -Os.
CFLAGS_SMALL="-Oz -DNDEBUG"
# WebAssembly's own exceptions: no JavaScript round trip around each call that may throw, and
# a smaller program (every browser the page supports has them). The game's code is compiled
# with the same flag (tools/web/Web.cmake reads it from lib/exceptions.flag).
EXCEPTIONS_WEB="-fwasm-exceptions"

# --- sources ------------------------------------------------------------------------------
fetch() {  # package -> prints the unpacked folder
  local pkg=$1 out="$DIR/src/$1"
  if [ ! -f "$out/.unpacked" ]; then
    rm -rf "$out"
    mkdir -p "$out"
    (cd "$out" && apt-get source -q "$pkg" >"$out.log" 2>&1) || { cat "$out.log" >&2; die "apt-get source $pkg failed"; }
    touch "$out/.unpacked"
  fi
  find "$out" -mindepth 1 -maxdepth 1 -type d | head -1
}

stamp() { [ -f "$DIR/build/$1.done" ]; }
done_() { touch "$DIR/build/$1.done"; say "$1 built ($(( $(date +%s) - start )) s so far)"; }

# Compiles C or C++ files in parallel into one static library.
#   objlib NAME FILES... -- FLAGS...
objlib() {
  local name=$1; shift
  local files=() flags=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
  shift
  flags=("$@")
  local obj="$DIR/build/$name"
  rm -rf "$obj"; mkdir -p "$obj"
  printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -I{} sh -c '
    f="$1"; shift; out="$0/$(echo "$f" | md5sum | cut -c1-12)-$(basename "$f").o"
    case "$f" in *.cpp) exec em++ -c "$f" -o "$out" "$@";; *) exec emcc -c "$f" -o "$out" "$@";; esac
  ' "$obj" {} "${flags[@]}"
  rm -f "$PREFIX/lib/lib$name.a"
  emar rcs "$PREFIX/lib/lib$name.a" "$obj"/*.o
}

# --- SDL2 ---------------------------------------------------------------------------------
# Compiled straight from its sources with the static configuration SDL ships for this
# platform (SDL_config_emscripten.h): its CMake runs some 300 probes, each a full emcc link,
# which takes minutes. Driver files of other platforms compile to nothing, so whole folders go.
if ! stamp SDL2; then
  src="$(fetch libsdl2)"
  files=()
  for d in . atomic audio audio/emscripten audio/dummy audio/disk cpuinfo dynapi events file \
           filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm \
           loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten \
           render render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic \
           timer timer/unix video video/yuv2rgb video/emscripten video/dummy video/offscreen; do
    files+=("$src/src/$d"/*.c)
  done
  # Parts the game never uses (palette and RGB565 blitters, RLE, YUV) are left out.
  objlib SDL2 "${files[@]}" -- $CFLAGS_SMALL -I"$src/include" -Wno-warn-absolute-paths \
    -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0
  rm -rf "$PREFIX/include/SDL2"
  mkdir -p "$PREFIX/include/SDL2"
  cp "$src"/include/*.h "$PREFIX/include/SDL2/"
  done_ SDL2
fi
SDL_INC="-I$PREFIX/include/SDL2 -I$PREFIX/include"

# --- FreeType: only what TrueType fonts need -----------------------------------------------
if ! stamp freetype; then
  src="$(fetch freetype)"
  cfg="$DIR/build/freetype-config/freetype/config"
  mkdir -p "$cfg"
  cat >"$cfg/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
  # No bytecode interpreter: the game's font subset carries no hinting instructions, so its
  # glyphs go through the autohinter either way.
  sed -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib */|' -e 's|^#define FT_CONFIG_OPTION_USE_LZW|/* no lzw */|' \
    -e 's|^#define TT_CONFIG_OPTION_BYTECODE_INTERPRETER|/* no bytecode interpreter */|' \
    "$src/include/freetype/config/ftoption.h" >"$cfg/ftoption.h"
  files=()
  for f in base/ftsystem base/ftinit base/ftdebug base/ftbase base/ftbbox base/ftglyph base/ftbitmap \
           base/ftstroke base/ftsynth base/ftmm truetype/truetype sfnt/sfnt smooth/smooth \
           raster/raster psnames/psnames autofit/autofit; do
    files+=("$src/src/$f.c")
  done
  objlib freetype "${files[@]}" -- $CFLAGS_WEB -DFT2_BUILD_LIBRARY -I"$DIR/build/freetype-config" -I"$src/include"
  rm -rf "$PREFIX/include/freetype2"
  mkdir -p "$PREFIX/include/freetype2"
  cp -r "$src/include/." "$PREFIX/include/freetype2/"
  cp "$cfg/ftmodule.h" "$cfg/ftoption.h" "$PREFIX/include/freetype2/freetype/config/"
  done_ freetype
fi

# --- SDL2_image: PNG and JPEG through its bundled decoders and encoders, SVG ----------------
if ! stamp SDL2_image; then
  src="$(fetch libsdl2-image)"
  # Every format's file: a format not enabled compiles to stubs, which IMG.c refers to.
  objlib SDL2_image $(ls "$src"/IMG*.c | grep -v IMG_WIC) -- $CFLAGS_WEB $SDL_INC -DUSE_STBIMAGE -DLOAD_PNG -DLOAD_JPG -DLOAD_SVG -DLOAD_BMP \
    -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=1
  cp "$src/SDL_image.h" "$PREFIX/include/SDL2/"
  done_ SDL2_image
fi

# --- SDL2_mixer: WAV effects, Ogg Vorbis music through the decoder bundled in its source ----
if ! stamp SDL2_mixer; then
  src="$(fetch libsdl2-mixer)"
  objlib SDL2_mixer "$src"/src/*.c "$src"/src/codecs/music_wav.c "$src"/src/codecs/music_ogg_stb.c \
    "$src"/src/codecs/load_aiff.c "$src"/src/codecs/load_voc.c "$src"/src/codecs/mp3utils.c -- $CFLAGS_SMALL \
    $SDL_INC -I"$src/include" -I"$src/src" -I"$src/src/codecs" -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB
  cp "$src/include/SDL_mixer.h" "$PREFIX/include/SDL2/"
  done_ SDL2_mixer
fi

# --- SDL2_ttf -----------------------------------------------------------------------------
if ! stamp SDL2_ttf; then
  src="$(fetch libsdl2-ttf)"
  objlib SDL2_ttf "$src/SDL_ttf.c" -- $CFLAGS_WEB $SDL_INC -I"$PREFIX/include/freetype2" -DTTF_USE_HARFBUZZ=0
  cp "$src/SDL_ttf.h" "$PREFIX/include/SDL2/"
  done_ SDL2_ttf
fi

# --- SQLite: the amalgamation is made by the source tree's own (Tcl) tools -----------------
if ! stamp sqlite3; then
  src="$(fetch sqlite3)"
  b="$DIR/build/sqlite3-amalgamation"
  rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl >"$b/configure.log" 2>&1 && make -j"$JOBS" sqlite3.c >"$b/make.log" 2>&1) \
    || { tail -20 "$b"/*.log; die "SQLite amalgamation failed"; }
  # Without what a key-value store never asks for (JSON, UTF-16, date functions, tracing...);
  # only options that the amalgamation supports (none that change the parser).
  objlib sqlite3 "$b/sqlite3.c" -- $CFLAGS_SMALL -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_JSON \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE \
    -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_UTF16 \
    -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_INTROSPECTION_PRAGMAS \
    -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_UNTESTABLE
  cp "$b/sqlite3.h" "$PREFIX/include/"
  done_ sqlite3
fi

# --- yaml-cpp -----------------------------------------------------------------------------
if ! stamp yaml-cpp; then
  src="$(fetch yaml-cpp)"
  objlib yaml-cpp "$src"/src/*.cpp -- -Os -DNDEBUG -std=c++17 $EXCEPTIONS_WEB -I"$src/include" -I"$src/src"
  rm -rf "$PREFIX/include/yaml-cpp"
  cp -r "$src/include/yaml-cpp" "$PREFIX/include/"
  done_ yaml-cpp
fi

# --- libunibreak (line breaking) ----------------------------------------------------------
# Its source may be missing from the archive a machine reaches; the game then builds without
# it (GAME_HAS_UNIBREAK=0, tools/web/Web.cmake) and a later run tries again.
if ! stamp libunibreak; then
  if src="$(fetch libunibreak 2>/dev/null)" && [ -n "$src" ]; then
    files=()
    while IFS= read -r f; do files+=("$f"); done < <(find "$src" -name '*.c' \( -name 'linebreak*' -o -name 'wordbreak*' \
      -o -name 'graphemebreak*' -o -name 'unibreak*' -o -name 'emojidef*' -o -name 'eastasianwidth*' \) -not -path '*/test*' | sort)
    [ ${#files[@]} -gt 0 ] || die "libunibreak: no sources found in $src"
    objlib unibreak "${files[@]}" -- $CFLAGS_WEB
    find "$src" -name '*.h' \( -name 'linebreak*' -o -name 'wordbreak*' -o -name 'graphemebreak*' -o -name 'unibreak*' \) \
      -not -path '*/test*' -exec cp {} "$PREFIX/include/" \;
    done_ libunibreak
  else
    rm -rf "$DIR/src/libunibreak"
    say "libunibreak: apt-get source failed; building without it (tried again next time)"
  fi
fi

echo "$EXCEPTIONS_WEB" >"$PREFIX/lib/exceptions.flag"
# The sources and objects are of no use once the libraries are in the prefix, and take some
# 300 MB (a retry of a missing source fetches it again).
rm -rf "$DIR/src"
find "$DIR/build" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
[ -f "$DIR/complete" ] || touch "$DIR/complete"
say "libraries built in $(( $(date +%s) - start )) s"
echo "$DIR"
