#!/usr/bin/env python3
"""Draws the app icons from the game's own art (the studio mark of the splash).

    icons.py ART.svg OUT_DIR BACKGROUND

Writes favicon-32.png (for favicon.ico), icon-192.png, icon-512.png (the mark on a clear ground) and icon-maskable-512.png
(the mark inside the safe circle of a maskable icon, on the splash's colour to every edge).
Headless Chromium rasterises them, the browser that will show them; ImageMagick
reduces them to a palette. Skips the work when the
icons are newer than the art and this script.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

CONVERT = "/usr/bin/convert"  # ImageMagick's, for the palette
SIZES = [("favicon-32.png", 32, False), ("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True)]


def svg(art, maskable, background):
    start = art.index(">", art.index("<svg")) + 1
    inner = art[start:art.rindex("</svg>")]
    # The mark's own box; a maskable icon keeps its content in the middle 80 % circle.
    head = art[:start]
    box = "0 0 600 600"
    if 'viewBox="' in head:
        box = head.split('viewBox="', 1)[1].split('"', 1)[0]
    x, y, w, h = (float(v) for v in box.replace(",", " ").split())
    side = max(w, h)
    k = 0.72 if maskable else 1.0
    ground = f'<rect x="{x}" y="{y}" width="{side}" height="{side}" fill="{background}"/>' if maskable else ""
    cx, cy = x + side / 2, y + side / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{x} {y} {side} {side}" width="100%" height="100%">'
            f'{ground}<g transform="translate({cx} {cy}) scale({k}) translate({-cx} {-cy})">{inner}</g></svg>')


def main(art_path, out_dir, background):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    newest = max(os.path.getmtime(art_path), os.path.getmtime(__file__))
    if all((out / n).exists() and os.path.getmtime(out / n) >= newest for n, _, _ in SIZES):
        return
    art = pathlib.Path(art_path).read_text(encoding="utf-8")
    chromium = os.environ.get("CHROMIUM", "chromium")
    with tempfile.TemporaryDirectory(prefix="escape-icons-") as tmp:
        for name, size, maskable in SIZES:
            src = pathlib.Path(tmp) / (name + ".svg")
            src.write_text(svg(art, maskable, background), encoding="utf-8")
            args = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                    "--default-background-color=00000000", f"--user-data-dir={tmp}/profile",
                    f"--window-size={size},{size}", f"--screenshot={out / name}", src.as_uri()]
            if hasattr(os, "getuid") and os.getuid() == 0:
                args.insert(1, "--no-sandbox")
            r = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=60)
            if r.returncode != 0 or not (out / name).exists():
                sys.exit(f"icons: chromium could not draw {name}:\n{r.stderr[-2000:]}")
            # A palette of 255 colours: a third of the bytes, no visible change for flat art.
            if os.path.exists(CONVERT):
                q = subprocess.run([CONVERT, str(out / name), "-strip", "-colors", "255", "-define",
                                    "png:compression-level=9", str(out / (name + ".tmp.png"))], capture_output=True, text=True)
                if q.returncode != 0:
                    sys.exit(f"icons: convert failed on {name}:\n{q.stderr[-2000:]}")
                os.replace(out / (name + ".tmp.png"), out / name)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: icons.py ART.svg OUT_DIR BACKGROUND")
    main(*sys.argv[1:])
