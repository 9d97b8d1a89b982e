#!/usr/bin/env python3
"""Cuts the page's fonts down to the characters the game can show.

The page downloads its fonts before the first frame, and the whole fonts are most of the download. The game shows
only text from its content, the strings of its code and what a player types on its keyboard, so each font keeps the
characters found in those files (whole files are read: a character of a comment costs a glyph, a character missed
would cost a caption), printable ASCII and Latin-1 for names the save may hold from elsewhere. A character missing
from the cut fonts still draws, in the browser's fallback font; the check at the end fails the build if a character
the full font has was left out.

usage: subset_fonts.py OUT_DIR FONT.ttf... --text DIR_OR_FILE...
"""
import argparse
import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_SUFFIXES = (".json", ".cpp", ".h", ".html", ".js", ".txt", ".md")
BYTE_ESCAPES = re.compile(r"(?:\\x[0-9a-fA-F]{2})+")
UNICODE_ESCAPES = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters_of(text):
    found = set(text)
    # Escapes in C++ and JSON strings stand for characters the game shows.
    for run in BYTE_ESCAPES.findall(text):
        raw = bytes(int(run[i + 2:i + 4], 16) for i in range(0, len(run), 4))
        found.update(raw.decode("utf-8", "ignore"))
    for short, long in UNICODE_ESCAPES.findall(text):
        found.add(chr(int(short or long, 16)))
    return found


def text_files(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, _, names in os.walk(path):
            for name in sorted(names):
                if name.endswith(TEXT_SUFFIXES):
                    yield os.path.join(folder, name)


def wanted_characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    for path in text_files(paths):
        with open(path, "rb") as f:
            chars |= characters_of(f.read().decode("utf-8", "replace"))
    return {c for c in chars if ord(c) >= 0x20 and c != "\ufffd"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("fonts", nargs="+")
    parser.add_argument("--text", nargs="+", required=True)
    args = parser.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops are the font tools' own notes

    chars = wanted_characters(args.text)
    unicodes = sorted(ord(c) for c in chars)
    options = subset.Options()
    options.layout_features = ["*"]  # kerning and ligatures stay as the full font draws them
    options.hinting = False  # the browser scales the outlines itself
    options.notdef_outline = True
    missing = []
    for path in args.fonts:
        full = TTFont(path)
        has = set(full.getBestCmap())
        cut = TTFont(path)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(cut)
        out = os.path.join(args.out_dir, os.path.basename(path))
        cut.save(out)
        kept = set(TTFont(out).getBestCmap())
        lost = sorted(u for u in unicodes if u in has and u not in kept)
        if lost:
            missing.append((path, lost))
        print("fonts: %s keeps %d of %d characters, %d KB (was %d KB)" % (
            os.path.basename(path), len(kept), len(has), os.path.getsize(out) // 1024, os.path.getsize(path) // 1024))
    absent = sorted(u for u in unicodes if not any(u in set(TTFont(p).getBestCmap()) for p in args.fonts))
    if absent:
        print("fonts: not in the game's font, drawn in the fallback: " + " ".join("U+%04X" % u for u in absent))
    for path, lost in missing:
        print("fonts: %s lost characters the game shows: %s" % (path, " ".join("U+%04X" % u for u in lost)),
              file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
