#!/usr/bin/env python3
"""Prints every character the game can show, for the web font subset.

    font_chars.py ROOT OUT.txt

The texts live in two places: the data (data/**/*.yaml, taken whole) and string literals in
the program's sources (ad texts, messages, the keypad's display). Literals are read with a
small C++ lexer, so comments do not count and escapes (\\u3042, \\U0001F600, \\xNN octets of
UTF-8) are decoded. ASCII is always in, with the spaces a wrapped line may show.
"""
import pathlib
import re
import sys

SOURCE_DIRS = ["app", "platform", "state", "stage", "inventory", "shell", "hints", "camera", "locations"]
EXTRA = "\u2026\u00a0\u3000"


def literals(text):
    """Yields the contents of the string and character literals of C++ source text."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and raw_prefix(text, i):
            m = re.compile(r'R"([^()\\ \t\n]{0,16})\(').match(text, i)
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', m.end())
            if end < 0:
                return
            yield text[m.end():end]
            i = end + len(m.group(1)) + 2
        elif c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i - 1] not in "uUL8":
                i += 1
                continue
            j = i + 1
            out = []
            while j < n and text[j] != c and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    out.append(text[j:j + 2])
                    j += 2
                else:
                    out.append(text[j])
                    j += 1
            yield decode("".join(out))
            i = j + 1
        else:
            i += 1


def ident(ch):
    return ch.isalnum() or ch == "_"


def raw_prefix(text, i):
    """Whether the R at i starts a raw literal (R"..., u8R"..., LR"...), not ends a name."""
    before = text[max(0, i - 3):i]
    if not before or not ident(before[-1]):
        return True
    for prefix in ("u8", "u", "U", "L"):
        if before.endswith(prefix) and (len(before) == len(prefix) or not ident(before[-len(prefix) - 1])):
            return True
    return False


def decode(body):
    """Decodes C++ escapes; \\x and octal escapes are bytes, put together as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        if body[i] != "\\" or i + 1 >= len(body):
            out += body[i].encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e in "uU":
            width = 4 if e == "u" else 8
            digits = body[i + 2:i + 2 + width]
            try:
                out += chr(int(digits, 16)).encode("utf-8")
            except ValueError:
                pass
            i += 2 + width
        elif e == "x":
            m = re.match(r"[0-9A-Fa-f]{1,2}", body[i + 2:])
            if m:
                out.append(int(m.group(0), 16))
                i += 2 + len(m.group(0))
            else:
                i += 2
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += {"n": b"\n", "t": b"\t"}.get(e, e.encode("utf-8"))
            i += 2
    return out.decode("utf-8", errors="ignore")


def collect(root):
    root = pathlib.Path(root)
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(EXTRA)
    for p in sorted((root / "data").rglob("*.yaml")):
        chars.update(ch for ch in p.read_text(encoding="utf-8") if ch >= " ")
    for d in SOURCE_DIRS:
        for p in sorted((root / d).rglob("*")):
            if p.suffix not in (".cpp", ".h") or p.name.endswith("Test.cpp"):
                continue
            for lit in literals(p.read_text(encoding="utf-8", errors="replace")):
                chars.update(ch for ch in lit if ch >= " ")
    return "".join(sorted(chars))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: font_chars.py ROOT OUT.txt")
    text = collect(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    # Rewritten only on a change, so the subset is cut again only then.
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
