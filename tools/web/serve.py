#!/usr/bin/env python3
"""Serves the web version from a folder, with the precompressed copies build.sh puts beside
each file (NAME.br, NAME.gz) sent as the file itself with the matching Content-Encoding.

    serve.py DIR [--port N] [--bind ADDR] [--rate KB_PER_S] [--delay MS]

Files are revalidated by a hash of their contents (ETag), so a rebuilt but unchanged file is
not sent again; the files named by their contents (game.HASH.*) are kept by browsers for good.
--rate and --delay make a slow link of the same kind for every browser (each response waits
--delay, then flows at --rate). Any static server that does this will do; this one is for
./web and the page test.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import posixpath
import re
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
NAMED_BY_CONTENTS = re.compile(r"^game\.[0-9a-f]+\.(js|wasm|data)$")
_hashes = {}
_hash_lock = threading.Lock()


_link_free = 0.0


def link_slot(seconds):
    """When a chunk that takes this long on the one shared link has gone through it."""
    global _link_free
    with _hash_lock:
        _link_free = max(time.monotonic(), _link_free) + seconds
        return _link_free


def content_tag(path):
    """A quoted hash of a file's bytes, remembered while its size and time stay."""
    st = os.stat(path)
    key = (path, st.st_mtime_ns, st.st_size)
    with _hash_lock:
        if key in _hashes:
            return _hashes[key]
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    tag = '"' + h.hexdigest()[:20] + '"'
    with _hash_lock:
        _hashes[key] = tag
    return tag


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    rate = 0.0   # bytes a second, 0 for as fast as it goes
    delay = 0.0  # seconds before each answer
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def resolve(self):
        """The file a request names, kept inside the root; None when there is none."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in posixpath.normpath(path).split("/") if p not in ("", ".", "..")]
        full = os.path.join(self.root, *parts)
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        real = os.path.realpath(full)
        if not (real == self.root or real.startswith(self.root + os.sep)) or not os.path.isfile(real):
            return None
        return real

    def do_HEAD(self):
        self.send(body=False)

    def do_GET(self):
        self.send(body=True)

    def send(self, body):
        full = self.resolve()
        if full is None or full.endswith((".br", ".gz")):
            self.send_error(404)
            return
        ext = os.path.splitext(full)[1].lower()
        kind = TYPES.get(ext, "application/octet-stream")
        coding, send_path = None, full
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix) \
                    and os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                coding, send_path = name, full + suffix
                break
        tag = content_tag(full)
        tag = tag[:-1] + "-" + coding + '"' if coding else tag
        cache = "public, max-age=31536000, immutable" if NAMED_BY_CONTENTS.match(os.path.basename(full)) else "no-cache"
        if self.delay:
            time.sleep(self.delay)
        match = self.headers.get("If-None-Match")
        if match and tag in [t.strip() for t in match.split(",")]:
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        size = os.path.getsize(send_path)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(size))
        self.send_header("ETag", tag)
        # The page and the service worker are checked on every visit; the rest is named by
        # its contents.
        self.send_header("Cache-Control", cache)
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.end_headers()
        if body:
            with open(send_path, "rb") as f:
                step = 16 * 1024 if self.rate else 64 * 1024
                while True:
                    chunk = f.read(step)
                    if not chunk:
                        break
                    if self.rate:
                        time.sleep(max(0.0, link_slot(len(chunk) / self.rate) - time.monotonic()))
                    self.wfile.write(chunk)
            # What went over the wire, for the tests and the benchmark.
            sys.stderr.write("sent %s %d %s\n" % (urllib.parse.urlsplit(self.path).path, size, coding or "identity"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--rate", type=float, default=0, help="KB a second, shared by all responses (a slow link)")
    ap.add_argument("--delay", type=float, default=0, help="milliseconds before each response")
    args = ap.parse_args()
    Handler.root = os.path.realpath(args.dir)
    Handler.rate = args.rate * 1000
    Handler.delay = args.delay / 1000
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    print(f"serving {Handler.root} on http://{args.bind}:{args.port}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
