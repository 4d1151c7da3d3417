#!/usr/bin/env python3
# Writes the UI audit's list of known shortfalls from a report of `game --audit-ui --report FILE`:
# what is left to mend. The audit fails on anything not on it; take a line off once it is mended.
import json, sys
reports = json.load(open(sys.argv[1]))
lines = []
for r in reports:
    for s in r["shortfalls"]:
        lines.append(f'{r["lang"]} {r["scale"]} {s["kind"]} {s["object"]}')
print("# The UI audit's known shortfalls (tests/ui/make_known.py writes it from an audit report).")
print("# Each line: LANG SCALE KIND OBJECT. New ones fail the audit; mended ones are named by it.")
for line in sorted(set(lines)):
    print(line)
