#!/usr/bin/env bash
# Web benchmark (prints figures, asserts nothing): builds the web version, prints each file's
# size raw, gzip and Brotli, serves build-web/ on 127.0.0.1 and runs tests/web/bench.js on
# the test page (the shipped page plus the play-script hook). With WEB_BENCH_BEFORE=DIR, a
# site folder of an older build (e.g. one built from an older commit) is measured the same
# way first, for a before-and-after. WEB_BENCH_IDLE_S sets the idle spans (20 s). Last, the
# splash fade's CPU at four phones' densities (WEB_BENCH_DENSITIES in bench.js).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$ROOT/tools/web/build.sh" >/dev/null

sizes() {  # DIR: each file raw, gzip -9 and Brotli -q 11 (computed when no copy is beside it)
  (cd "$1" && for f in *; do
    case "$f" in *.gz|*.br|sw.js|*.png|*.ico|*.webmanifest) continue ;; esac
    gz=$( [ -f "$f.gz" ] && stat -c %s "$f.gz" || gzip -9 -n -c "$f" | wc -c)
    br=$( [ -f "$f.br" ] && stat -c %s "$f.br" || brotli -q 11 -c "$f" | wc -c)
    printf 'web bench:   %-16s raw %9s  gzip %9s  brotli %9s\n' "$f" "$(stat -c %s "$f")" "$gz" "$br"
  done)
}

run() {  # LABEL DIR PAGE
  local port
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  timeout 900 python3 "$ROOT/tools/web/serve.py" "$2" --port "$port" >/dev/null 2>&1 &
  local server=$!
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/$3')" 2>/dev/null && break
    sleep 0.1
  done
  echo "web bench: $1: files ($2)"
  sizes "$2/$(dirname "$3")"
  WEB_BENCH_SHIPPED="${4:-}" NODE_PATH=/usr/share/nodejs node "$ROOT/tests/web/bench.js" "http://127.0.0.1:$port/$3" "$1" || true
  WEB_BENCH_DENSITIES=1 NODE_PATH=/usr/share/nodejs node "$ROOT/tests/web/bench.js" "http://127.0.0.1:$port/$3" "$1" || true
  kill "$server" 2>/dev/null || true
}

if [ -n "${WEB_BENCH_BEFORE:-}" ]; then
  run before "$WEB_BENCH_BEFORE" index.html
fi
run now "$ROOT/build-web" test-site/index.html ../site/index.html
