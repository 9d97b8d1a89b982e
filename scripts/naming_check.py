#!/usr/bin/env python3
"""The naming check: clang-tidy's readability-identifier-naming (configured in .clang-tidy) over the game's own
sources, in parallel, from a build folder's compile_commands.json.

Usage: scripts/naming_check.py BUILD_DIR [-j JOBS]
Prints each name that breaks the rule once (a header is seen by many files) and exits 1 when there is one.

The build precompiles its heavy headers with gcc, and clang cannot read gcc's precompiled headers, so the check
reads a copy of the compile commands without them. Accessors (a lowerCamel method without parameters that
returns something, named after the field it reads: `transform()`, `isPaused()`) are the one family that a
regular expression cannot tell from an operation; their names are gathered from the sources on every run and
what clang-tidy says of them is dropped here (as an IgnoredRegexp of 140 names it would slow clang-tidy down
2.5 times: every method of the standard library is matched against it).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ("app", "bench", "engine", "fuzz", "game", "platform", "services", "tests")
NOT_A_TYPE = {"return", "else", "do", "throw", "case", "new", "delete", "co_return", "co_yield", "goto", "void",
              "using", "typedef", "operator"}
ACCESSOR = re.compile(
    r"^[ \t]*(?:(?:static|virtual|inline|constexpr|explicit|friend|\[\[nodiscard\]\])\s+)*"
    r"(?P<type>[A-Za-z_][\w:<>, \t*&]*?)[ \t*&]+(?:\w+::)*(?P<name>[a-z][A-Za-z0-9]*)[ \t]*\([ \t]*\)"
    r"[ \t]*(?:const\b[ \t]*)?(?:noexcept\b[ \t]*)?(?:override\b[ \t]*)?(?:final\b[ \t]*)?(?:\{|;|=)",
    re.M)
ANSI = re.compile(r"\x1b\[[0-9;]*m")
DIAGNOSTIC = re.compile(r"^(?P<file>/[^:]+):(?P<line>\d+):(?P<col>\d+): (?:warning|error): (?P<text>.*)$")


def source_files():
    for d in SOURCE_DIRS:
        for base, _, names in os.walk(os.path.join(ROOT, d)):
            for n in names:
                if n.endswith((".h", ".cpp")):
                    yield os.path.join(base, n)


def accessor_names():
    names = set()
    for path in source_files():
        with open(path, encoding="utf-8", errors="replace") as f:
            for m in ACCESSOR.finditer(f.read()):
                words = m.group("type").replace("*", " ").replace("&", " ").split()
                if words and words[0] not in NOT_A_TYPE and words[-1] not in NOT_A_TYPE:
                    names.add(m.group("name"))
    return sorted(names)


def write_database(build_dir, out_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    build_dir = os.path.realpath(build_dir)
    kept = []
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path.startswith(build_dir + os.sep):
            continue  # the precompiled-header stubs
        command = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", e["command"])
        kept.append(dict(e, command=command))
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "compile_commands.json"), "w") as f:
        json.dump(kept, f, indent=1)
    return len(kept)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    tidy_dir = os.path.join(args.build_dir, "naming")
    count = write_database(args.build_dir, tidy_dir)
    project = "^" + re.escape(ROOT) + "/(" + "|".join(SOURCE_DIRS) + ")/"
    command = ["run-clang-tidy", "-quiet", "-j", str(args.j), "-p", tidy_dir, "-header-filter", project, project]
    accessor = re.compile(r"invalid case style for method '(" + "|".join(accessor_names()) + r")'")
    start = time.monotonic()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    seconds = time.monotonic() - start

    found = {}
    for line in ANSI.sub("", run.stdout).splitlines():
        m = DIAGNOSTIC.match(line)
        if m and not accessor.match(m.group("text")):
            where = os.path.relpath(m.group("file"), ROOT) + ":" + m.group("line") + ":" + m.group("col")
            found[where] = m.group("text")
    for where in sorted(found):
        print(where + ": " + found[where])
    summary = "naming: %d files in %.0f s with %d jobs" % (count, seconds, args.j)
    if found:
        print(summary + ": %d names break the rule of CONVENTIONS.md" % len(found))
        return 1
    if run.returncode != 0:
        print(ANSI.sub("", run.stdout)[-4000:])
        print(summary + ": clang-tidy failed")
        return 1
    print(summary + ": every name follows the rule")
    return 0


if __name__ == "__main__":
    sys.exit(main())
