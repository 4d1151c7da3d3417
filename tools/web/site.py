#!/usr/bin/env python3
"""Lays out one site folder of the web version (tools/web/build.sh calls it).

    site.py OUT_DIR --glue GAME.js --wasm GAME.wasm --data GAME.data --package DATA.js
            --icons DIR [--test]

OUT_DIR gets index.html, game.HASH.js (the loader, the data package's script and the
program's glue in one closure), game.HASH.wasm, game.HASH.data (each named by a hash of its
contents), the manifest, the icons, favicon.ico and sw.js with a version key made from
everything else. --test makes the page the tests drive: the
program's Module is a global and the page records when each screen is first drawn.
"""
import argparse
import hashlib
import json
import os
import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
NAME = "Quova's Way Home"
NAME_JA = "クオーバのかえりみち"
DESCRIPTION = ("A point-and-click escape adventure for phones: find Quova, the round, fluffy guardian, "
               "and find your way home through a little town of puzzles.")
LOADING = {"en": "Loading the game", "ja": "ゲームを読み込み中"}
SHORT_NAME = "Quova"
# The splash's colours (its backdrop, the mark's ring, the ink of every outline).
BACKGROUND = "#FFF1D6"
THEME = "#B8A2E0"
INK = "#2B2B3A"
TRACK = "#FFFDF7"

# The test page also runs as a browser without WebGL would with ?no-webgl in its address, for
# the engines' figures of either drawing path.
TEST_EXPOSE = """window.Module = Module;
    window.gameScreens = window.gameScreens || [];
    if (/[?&]no-webgl\\b/.test(location.search)) {
      delete window.WebGLRenderingContext;
      delete window.WebGL2RenderingContext;
      var getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind) {
        return /webgl/i.test(kind) ? null : getContext.apply(this, arguments);
      };
    }"""
TEST_ON_SCREEN = "window.gameScreens.push({ name: name, ms: performance.now() });"


def favicon(png_path):
    """An .ico holding one PNG (every browser since 2010 reads PNG inside ICO)."""
    png = pathlib.Path(png_path).read_bytes()
    w, h = struct.unpack(">II", png[16:24])
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(png), 22) + png


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--glue", required=True)
    ap.add_argument("--wasm", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--package", required=True)
    ap.add_argument("--icons", required=True)
    ap.add_argument("--test", action="store_true")
    a = ap.parse_args()
    out = pathlib.Path(a.out)
    out.mkdir(parents=True, exist_ok=True)

    def put(name, data):
        p = out / name
        data = data if isinstance(data, bytes) else data.encode("utf-8")
        if not p.exists() or p.read_bytes() != data:
            p.write_bytes(data)

    def copy(name, src):
        p = out / name
        if not p.exists() or os.path.getmtime(src) > os.path.getmtime(p) or os.path.getsize(src) != os.path.getsize(p):
            shutil.copyfile(src, p)

    # The program, its data and its script are named by their contents: a browser (and the
    # offline copy) keeps an unchanged one, and a new version's page can never be served an
    # old one under its name.
    def hashed(stem, ext, data):
        name = f"{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}"
        put(name, data)
        return name

    wasm_name = hashed("game", ".wasm", pathlib.Path(a.wasm).read_bytes())
    data_name = hashed("game", ".data", pathlib.Path(a.data).read_bytes())
    icons = pathlib.Path(a.icons)
    for n in ("icon-192.png", "icon-512.png", "icon-maskable-512.png"):
        copy(n, icons / n)
    put("favicon.ico", favicon(icons / "favicon-32.png"))

    files = [{"name": wasm_name, "size": (out / wasm_name).stat().st_size},
             {"name": data_name, "size": (out / data_name).stat().st_size}]
    boot = (HERE / "boot.js").read_text(encoding="utf-8")
    program = pathlib.Path(a.package).read_text(encoding="utf-8") + "\n" + pathlib.Path(a.glue).read_text(encoding="utf-8")
    for key, value in (("/*@FILES@*/[]", json.dumps(files)),
                       ("/*@TEST@*/", TEST_EXPOSE if a.test else ""),
                       ("/*@ON_SCREEN@*/", TEST_ON_SCREEN if a.test else "")):
        if key not in boot:
            raise SystemExit(f"site: {key} missing from boot.js")
        boot = boot.replace(key, value)
    # A function, not a string replacement: the program's text has $ signs of its own.
    at = boot.index("/*@PROGRAM@*/")
    js_name = hashed("game", ".js", (boot[:at] + program + boot[at + len("/*@PROGRAM@*/"):]).encode("utf-8"))
    for old in out.glob("game.*"):
        if old.name.split(".gz")[0].split(".br")[0] not in (js_name, wasm_name, data_name):
            old.unlink()

    page = (HERE / "index.html").read_text(encoding="utf-8")
    # The names go into a script's quotes and into markup: neither has a quote of its own.
    script_text = lambda t: t.replace("\\", "\\\\").replace("'", "\\'")
    for key, value in (("document.title = ja ? '@NAME_JA@' : '@NAME@'",
                        "document.title = ja ? '%s' : '%s'" % (script_text(NAME_JA), script_text(NAME))),
                       ("@FETCHES@", ", ".join(json.dumps(f["name"]) for f in files)),
                       ("@PROGRAM@", js_name), ("@LOADING_EN@", LOADING["en"]),
                       ("@LOADING_JA@", LOADING["ja"]), ("@DESCRIPTION@", DESCRIPTION),
                       ("@NAME@", NAME.replace("'", "&#39;")), ("@THEME@", THEME), ("@BACKGROUND@", BACKGROUND),
                       ("@INK@", INK), ("@TRACK@", TRACK)):
        if key not in page:
            raise SystemExit(f"site: {key} missing from index.html")
        page = page.replace(key, value)
    put("index.html", page)

    manifest = {
        "name": NAME,
        "short_name": SHORT_NAME,
        "lang": "en",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    put("manifest.webmanifest", json.dumps(manifest, indent=2, ensure_ascii=False) + "\n")

    cached = ["index.html", js_name, wasm_name, data_name, "manifest.webmanifest",
              "favicon.ico", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
    digest = hashlib.sha256()
    for n in cached:
        digest.update(n.encode() + b"\0" + (out / n).read_bytes())
    sw = (HERE / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("/*@FILES@*/[]", json.dumps(cached))
    put("sw.js", sw)


if __name__ == "__main__":
    main()
