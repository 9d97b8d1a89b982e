#!/usr/bin/env python3
"""Judges the save a killed journey left, for bench/soak.sh.

usage: soak_restart.py FOUND DEFAULTS LOG
FOUND is `runes save show --json` of the killed journey's folder, DEFAULTS the same of a folder with no save, LOG
the journey's `--save-log` ({"writing": SAVE} before each write, {"written": SAVE} once it is written). Prints one
word and exits 0: `ok` when FOUND is the last written save or the one being written at the kill, `defaults` when
nothing was written yet and FOUND holds the defaults (or the save being written); otherwise prints
`torn: WHY` and exits 1.
"""
import json
import sys


def read_log(path):
    """The log's notes in order; the kill may cut its last line short, and such a line is left out."""
    with open(path, encoding="utf-8") as log:
        lines = [line for line in log if line.strip()]
    read = []
    for number, line in enumerate(lines, 1):
        try:
            note = json.loads(line)
        except ValueError:
            note = None
        if isinstance(note, dict) and len(note) == 1 and ("writing" in note or "written" in note):
            read.append(note)
        elif number != len(lines) or line.endswith("\n"):
            raise ValueError(f"line {number} of the save log is no note of a save")
    return read


def main():
    found_path, defaults_path, log_path = sys.argv[1:4]
    with open(found_path, encoding="utf-8") as f:
        found = json.load(f)
    with open(defaults_path, encoding="utf-8") as f:
        defaults = json.load(f)
    try:
        log = read_log(log_path)
    except (OSError, ValueError) as e:
        print(f"torn: {e}")
        return 1
    last_written = None  # the last save marked written
    in_flight = None  # a save announced after it: the one being written when the process was killed
    for note in log:
        if "written" in note:
            last_written, in_flight = note["written"], None
        else:
            in_flight = note["writing"]
    if last_written is not None and found == last_written:
        print("ok")
        return 0
    if in_flight is not None and found == in_flight:
        print("ok")
        return 0
    if last_written is None and found == defaults:
        print("defaults")
        return 0
    expected = last_written if last_written is not None else defaults
    differing = sorted(k for k in set(found) | set(expected) if found.get(k) != expected.get(k))
    base = "the last written save" if last_written is not None else "the defaults (nothing written yet)"
    also = " and from the save being written" if in_flight is not None else ""
    print(f"torn: the store differs from {base} in {', '.join(differing[:8])}{also}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
