#!/usr/bin/env python3
"""The layer check: every include of the sources under engine/ services/ game/ platform/ app/ against the table of
rooms in CONVENTIONS.md (the fenced block marked `layers`), so that the rule is written once and read from there.

Usage: scripts/layer_check.py [ROOT]   (ROOT: the tree to check, holding its own CONVENTIONS.md; default: this one)
Prints one line per include that points up (file:line, the include, the two rooms) and exits 1 when there is one;
exits 0 on a clean tree and 2 when the table cannot be read.

A file belongs to the longest room of the table that holds it. It may include its own room and the rooms of the
lines above its own; rooms on one line are peers and include none of each other. An include that names no file of
the five folders (a library's header written with quotes) is not the table's business and is passed over.
"""
import os
import re
import sys

TOP_FOLDERS = ("engine", "services", "game", "platform", "app")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FENCE_OPEN = re.compile(r"^```layers\s*$")
FENCE_CLOSE = re.compile(r"^```\s*$")


class TableError(Exception):
    pass


def read_table(conventions_path):
    """The rooms by floor, bottom first: {room: floor index}."""
    try:
        with open(conventions_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"cannot read {conventions_path}: {e.strerror}")
    start = next((i for i, line in enumerate(lines) if FENCE_OPEN.match(line)), None)
    if start is None:
        raise TableError(f"{conventions_path} has no ```layers block")
    floors = {}
    floor = 0
    for number, line in enumerate(lines[start + 1:], start + 2):
        if FENCE_CLOSE.match(line):
            if not floors:
                raise TableError(f"{conventions_path}: the ```layers block lists no room")
            return floors
        text = line.split("#", 1)[0].strip()
        if not text:
            continue
        for room in (r.strip().strip("/") for r in text.split(",")):
            if not room or room.split("/")[0] not in TOP_FOLDERS:
                raise TableError(f"{conventions_path}:{number}: \"{room}\" is not a folder under "
                                 + " ".join(TOP_FOLDERS))
            if room in floors:
                raise TableError(f"{conventions_path}:{number}: \"{room}\" is listed twice")
            floors[room] = floor
        floor += 1
    raise TableError(f"{conventions_path}: the ```layers block is not closed")


def room_of(path, floors):
    """The longest room holding `path` (a path relative to the root, with '/'), or None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in floors:
            return folder
    return None


def sources(root):
    for top in TOP_FOLDERS:
        for base, dirs, names in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def target_of(root, source, included):
    """The included file as a path relative to the root, or None for a header outside the five folders."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), included)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)) and beside.split("/")[0] in TOP_FOLDERS:
        return beside
    if included.split("/")[0] in TOP_FOLDERS and "/" in included:
        return os.path.normpath(included).replace(os.sep, "/")
    return None


def check(root, floors):
    """Lines naming each file that belongs to no room and each include that points up."""
    problems = []
    for source in sources(root):
        own = room_of(source, floors)
        if own is None:
            problems.append(f"{source}: belongs to no room of the table in CONVENTIONS.md")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = target_of(root, source, m.group(1))
                if target is None:
                    continue
                other = room_of(target, floors)
                where = f'{source}:{number}: #include "{m.group(1)}"'
                if other is None:
                    problems.append(f"{where}: {target} belongs to no room of the table")
                elif floors[other] > floors[own]:
                    problems.append(f"{where}: {other} is above {own}")
                elif floors[other] == floors[own] and other != own:
                    problems.append(f"{where}: {other} and {own} are peers")
    return problems


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: scripts/layer_check.py [ROOT]", file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1]) if len(argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        floors = read_table(os.path.join(root, "CONVENTIONS.md"))
    except TableError as e:
        print(f"layer check: {e}", file=sys.stderr)
        return 2
    problems = check(root, floors)
    for p in problems:
        print(p)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the table of CONVENTIONS.md")
        return 1
    print("layer check: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
