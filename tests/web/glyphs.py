#!/usr/bin/python3
"""Every text the game can show, in both languages, has a drawn glyph in the web font subset.

    glyphs.py ROOT SUBSET.ttf

The texts are read here on their own, not with the subset's character collector: every
string of every data file through a YAML parser (English and Japanese alike), and every
string literal of the program's sources. A character without a glyph, or whose glyph has no
outline, would show as an empty box; each is reported with its text and file.
"""
import pathlib
import re
import sys
import unicodedata

import yaml
from fontTools.ttLib import TTFont

SOURCE_DIRS = ["app", "platform", "state", "stage", "inventory", "shell", "hints", "camera", "locations"]
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|("(?:[^"\\\n]|\\.)*")', re.S)
ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)")


def data_texts(root):
    for p in sorted((root / "data").rglob("*.yaml")):
        def walk(node):
            if isinstance(node, str):
                yield node
            elif isinstance(node, dict):
                for k, v in node.items():
                    yield from walk(k)
                    yield from walk(v)
            elif isinstance(node, list):
                for v in node:
                    yield from walk(v)
        for doc in yaml.safe_load_all(p.read_text(encoding="utf-8")):
            for text in walk(doc):
                yield p, text


def code_texts(root):
    for d in SOURCE_DIRS:
        for p in sorted((root / d).rglob("*")):
            if p.suffix not in (".cpp", ".h") or p.name.endswith("Test.cpp"):
                continue
            for m in COMMENT.finditer(p.read_text(encoding="utf-8")):
                if m.group(1):
                    body = m.group(1)[1:-1]
                    yield p, ESCAPE.sub(lambda e: chr(int(e.group(1)[1:], 16)) if e.group(1)[0] in "uU" and len(e.group(1)) > 1 else e.group(1), body)


def drawable(ch):
    return not (unicodedata.category(ch)[0] in "CZ")


def main(root, subset):
    root = pathlib.Path(root)
    font = TTFont(subset)
    cmap = font.getBestCmap()
    glyf = font["glyf"] if "glyf" in font else None
    problems = []
    count = 0
    for where, text in list(data_texts(root)) + list(code_texts(root)):
        count += 1
        for ch in sorted(set(text)):
            if not drawable(ch):
                continue
            name = cmap.get(ord(ch))
            why = None
            if name is None:
                why = "no glyph"
            elif glyf is not None and glyf[name].numberOfContours == 0:
                why = "an empty glyph"
            if why:
                problems.append(f"{where.relative_to(root)}: {text!r}: {why} for U+{ord(ch):04X} {ch}")
    if problems:
        print(f"glyphs: {len(problems)} characters would show as boxes with {subset}:", file=sys.stderr)
        for p in sorted(set(problems))[:60]:
            print("  " + p, file=sys.stderr)
        sys.exit(1)
    print(f"glyphs: {count} texts of data and code drawn with {len(cmap)} glyphs of {pathlib.Path(subset).name}: none missing")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: glyphs.py ROOT SUBSET.ttf")
    main(*sys.argv[1:])
