#!/usr/bin/env bash
# Screenshots of what follows the game state and of the feedback on taps, in English and
# Japanese, as contact sheets in docs/screens/ (state_LANG.png, feedback_LANG.png,
# endings_LANG.png). Needs a built game (build/asan or build/release) and ImageMagick.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
game=""
for g in build/release/app/game build/asan/app/game; do [ -x "$g" ] && game="$g" && break; done
[ -n "$game" ] || { echo "shoot.sh: build the game first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for lang in en ja; do
  out="$work/$lang"
  mkdir -p "$out" "$work/data-$lang"
  sed "s|@OUT@|$out|g" tools/screens/tour.play >"$work/tour-$lang.play"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$game" --headless --lang "$lang" --script "$work/tour-$lang.play" --data-dir "$work/data-$lang" >/dev/null
  sheet() {  # sheet NAME FRAME...: the frames side by side at 40 %
    local name="$1"; shift
    local frames=()
    for f in "$@"; do frames+=("$out/$f.png"); done
    convert "${frames[@]}" -resize 40% +append "docs/screens/${name}_$lang.png"
  }
  sheet state square stall_empty ride rabbit_fed toll toll_up case_broken home
  sheet feedback premise name wrong_entry wrong_item entered_bardoor entered_bells
  sheet endings end1 end2
done
# The first screens a player meets (title, premise, a place with its bars, a close-up with a
# lock, the settings, the hints) at 100 and 150 % text: ui_LANG_SCALE.png. The ui_before_*
# sheets beside them are the same shots from the build before the touch, text and contrast work.
for lang in en ja; do
  for scale in 100 150; do
    out="$work/ui-$lang-$scale"
    mkdir -p "$out" "$work/data-ui-$lang-$scale"
    if [ "$scale" = 150 ]; then keep='s|^#150 ||'; else keep='/^#150 /d'; fi
    sed -e "s|@OUT@|$out|g" -e "$keep" tools/screens/ui.play >"$work/ui-$lang-$scale.play"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
      "$game" --headless --lang "$lang" --script "$work/ui-$lang-$scale.play" --data-dir "$work/data-ui-$lang-$scale" >/dev/null
    convert "$out"/{title,premise,place,lock,settings,hints}.png -resize 30% +append "docs/screens/ui_${lang}_$scale.png"
    # The tap-area highlight over the place, with an item selected.
    if [ "$lang" = en ] && [ "$scale" = 100 ]; then convert "$out/highlight.png" -resize 50% docs/screens/highlight.png; fi
  done
done
echo "docs/screens: state, feedback, endings and ui sheets in en and ja" >&2
