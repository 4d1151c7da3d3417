#!/usr/bin/env bash
# The web version end to end: builds it (the libraries come from their cache after the first
# time), serves build-web/site on 127.0.0.1, plays tests/web/continue.page in headless
# Chromium, and prints the download size, the time to the first title frame and a screenshot.
# A missing toolchain is a failure, never a skip.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SITE="$ROOT/build-web/site"
OUT="${WEB_TEST_OUT:-$ROOT/build-web/test}"
mkdir -p "$OUT"

bash "$ROOT/tools/web/build.sh"
command -v chromium >/dev/null || { echo "web test: chromium is not installed" >&2; exit 1; }
command -v node >/dev/null || { echo "web test: node is not installed" >&2; exit 1; }

# A free port, then a server that cannot outlive the test.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
timeout 300 python3 -m http.server "$port" --bind 127.0.0.1 --directory "$SITE" >"$OUT/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done

NODE_PATH=/usr/share/nodejs node "$ROOT/tests/web/drive.js" "http://127.0.0.1:$port/index.html" \
  "$ROOT/tests/web/continue.page" "$OUT/continue.png"
