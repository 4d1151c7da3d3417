#!/usr/bin/env bash
# The web version end to end: builds it (the libraries come from their cache after the first
# time), checks that the font subset has a glyph for every text the game can show, serves
# build-web/ on 127.0.0.1 with tools/web/serve.py, plays tests/web/continue.page in headless
# Chromium on the test page (online, then offline after one visit), checks the page players
# get, and prints the download size, the time to the first title frame and a screenshot;
# then a lean check in WebKitGTK and Firefox ESR (tests/web/engines.js).
# A missing toolchain is a failure, never a skip.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="${WEB_TEST_OUT:-$ROOT/build-web/test}"
mkdir -p "$OUT"

bash "$ROOT/tools/web/build.sh"
command -v chromium >/dev/null || { echo "web test: chromium is not installed" >&2; exit 1; }
command -v node >/dev/null || { echo "web test: node is not installed" >&2; exit 1; }
for tool in WebKitWebDriver firefox-esr xvfb-run zbarimg; do
  command -v "$tool" >/dev/null || { echo "web test: $tool is not installed (tools/web/deps.sh installs it)" >&2; exit 1; }
done

/usr/bin/python3 "$ROOT/tests/web/glyphs.py" "$ROOT" "$ROOT/build-web/font/game.ttf"

# A copy of both pages, which the script updates in place; a free port, then a server that
# cannot outlive the test.
serve="$OUT/serve"
rm -rf "$serve"
mkdir -p "$serve"
cp -a "$ROOT/build-web/site" "$ROOT/build-web/test-site" "$serve/"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
timeout 300 python3 "$ROOT/tools/web/serve.py" "$serve" --port "$port" >"$OUT/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/test-site/index.html')" 2>/dev/null && break
  sleep 0.1
done

WEB_SERVER_PID="$server" WEB_SERVER_LOG="$OUT/server.log" WEB_SITE_DIR="$serve/test-site" NODE_PATH=/usr/share/nodejs node "$ROOT/tests/web/drive.js" \
  "http://127.0.0.1:$port/test-site/index.html" "$ROOT/tests/web/continue.page" "$OUT/continue.png"

# The other engines, each on a fresh copy with its own server (each stops it to go offline):
# WebKitGTK through WebKitWebDriver under a virtual display, Firefox ESR through Marionette.
for engine in webkit firefox; do
  rm -rf "$serve"
  mkdir -p "$serve"
  cp -a "$ROOT/build-web/test-site" "$serve/"
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  timeout 300 python3 "$ROOT/tools/web/serve.py" "$serve" --port "$port" >"$OUT/server-$engine.log" 2>&1 &
  server=$!
  wrap=()
  [ "$engine" = webkit ] && wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  WEB_SERVER_PID="$server" WEB_SERVER_LOG="$OUT/server-$engine.log" "${wrap[@]}" node "$ROOT/tests/web/engines.js" \
    "$engine" "http://127.0.0.1:$port/test-site/index.html"
  kill "$server" 2>/dev/null || true
done
