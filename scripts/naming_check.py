#!/usr/bin/env python3
"""The naming check: clang-tidy's readability-identifier-naming (configured in .clang-tidy) over the game's own
sources, in parallel, from a build folder's compile_commands.json.

Usage: scripts/naming_check.py BUILD_DIR [-j JOBS] [--batch N] [-v]
Prints each name that breaks the rule once (a header is seen by many files) and exits 1 when there is one.

The build precompiles its heavy headers with gcc, and clang cannot read gcc's precompiled headers, so the check
runs the compile commands without them; it reads several sources of one program per run (see `batches`) so that
their shared headers are parsed once. Accessors (a lowerCamel method without parameters that
returns something, named after the field it reads: `transform()`, `isPaused()`) are the one family that a
regular expression cannot tell from an operation; their names are gathered from the sources on every run and
what clang-tidy says of them is dropped here (as an IgnoredRegexp of 140 names it would slow clang-tidy down
2.5 times: every method of the standard library is matched against it).

The design's `m_` fields are let through in any case, so a slip in one (`m_WaitbeforeAd` for the content key
"WaitBeforeAd") is caught by a pass of its own before clang-tidy runs (`case_slips`): a prefixed field spelled,
past its first letter, in other case than the same name elsewhere in the sources (a name or a quoted key).
`--slips-only [--root DIR]` runs that pass alone, without a build.
"""
import argparse
import json
import os
import re
import shlex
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
TOKEN = re.compile(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/|[A-Za-z_][A-Za-z0-9_]*', re.S)
QUOTED_NAME = re.compile(r'"([A-Za-z_][A-Za-z0-9_]*)"')
DIAGNOSTIC = re.compile(r"^(?P<file>/[^:]+):(?P<line>\d+):(?P<col>\d+): (?:warning|error): (?P<text>.*)$")


def source_files(root=ROOT):
    for d in SOURCE_DIRS:
        for base, _, names in os.walk(os.path.join(root, d)):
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


def case_slips(root=ROOT):
    """Each `m_` field whose name, past its first letter, is spelled in other case somewhere else."""
    fields, others = {}, {}
    for path in sorted(source_files(root)):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in TOKEN.finditer(text):
            token = m.group(0)
            if token.startswith(("//", "/*")):
                continue
            quoted = QUOTED_NAME.fullmatch(token)
            name = quoted.group(1) if quoted else None if token.startswith('"') else token.rstrip("_")
            if not name:
                continue
            where = "%s:%d" % (os.path.relpath(path, root), text.count("\n", 0, m.start()) + 1)
            if not quoted and name.startswith("m_"):
                fields.setdefault(name[2:], where)
            else:
                others.setdefault(name.lower(), {}).setdefault(name, where)
    mixed = lambda n: not (n.islower() or n.isupper())
    found = []
    for field, where in sorted(fields.items()):
        for other, elsewhere in sorted(others.get(field.lower(), {}).items()):
            if other[1:] != field[1:] and mixed(field) and mixed(other):
                found.append("%s: m_%s is spelled %s at %s" % (where, field, other, elsewhere))
    return found


def read_database(build_dir):
    """The build's compile commands for the game's own sources, without gcc's precompiled headers."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    build_dir = os.path.realpath(build_dir)
    kept = []
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path.startswith(build_dir + os.sep):
            continue  # the precompiled-header stubs
        command = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", e["command"])
        # One command per target: the source and its object file are the only parts that differ.
        flags = command.replace(e["file"], "@SOURCE@")
        target = re.search(r" -o (\S*?)[^/\s]+\.o\b", flags)
        flags = re.sub(r" -o \S+", "", flags)
        kept.append({"directory": e["directory"], "file": path, "flags": flags,
                     "target": target.group(1).split(".dir/")[0] if target else path})
    return kept


def batches(entries, size):
    """Sources of one program or library, `size` at a time: clang-tidy spends most of its time on the headers, which a batch
    reads once. Sources that cannot share a batch (two files defining a helper of the same name) are found by the
    batch's compile error and then checked one by one."""
    by_flags = {}
    for e in entries:
        by_flags.setdefault((e["target"], e["directory"], e["flags"]), []).append(e["file"])
    for (_, directory, flags), files in sorted(by_flags.items()):
        files.sort()
        for i in range(0, len(files), size):
            yield directory, flags, files[i:i + size]


def tidy(job):
    """Runs clang-tidy over one batch; returns its sources, its output and whether the batch compiled."""
    directory, flags, files, out_dir, header_filter = job
    if len(files) == 1:
        source = files[0]
    else:
        digest = "%08x" % (abs(hash(tuple(files))) & 0xffffffff)
        source = os.path.join(out_dir, "batch_" + digest + ".cpp")
        with open(source, "w") as f:
            f.writelines('#include "%s"\n' % p for p in files)
    command = ["clang-tidy", "--quiet", "--header-filter=" + header_filter, source, "--"]
    # Clang's own warnings are reported with the names, not taken for a batch that does not compile.
    command += [a for a in shlex.split(flags)[1:] if a not in ("-c", "@SOURCE@")] + ["-Wno-error"]
    run = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    text = ANSI.sub("", run.stdout)
    compiled = "[clang-diagnostic-error]" not in text
    return files, text, compiled


def run_all(entries, jobs, out_dir, header_filter, size):
    from concurrent.futures import ThreadPoolExecutor
    out_dir = os.path.abspath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    work = [(d, f, files, out_dir, header_filter) for d, f, files in batches(entries, size)]
    outputs, runs, split = [], 0, []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        while work:
            runs += len(work)
            again = []
            for job, (files, text, compiled) in zip(work, pool.map(tidy, work)):
                if compiled or len(files) == 1:
                    outputs.append(text)
                    continue
                # Halve the batch until the two sources that clash are apart.
                half = len(files) // 2
                again += [job[:2] + (files[:half],) + job[3:], job[:2] + (files[half:],) + job[3:]]
                split.append(next(l for l in text.splitlines() if l.endswith("[clang-diagnostic-error]")))
            work = again
    return outputs, runs, split


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", nargs="?")
    parser.add_argument("--slips-only", action="store_true", help="only the case-slip pass; no build needed")
    parser.add_argument("--root", default=ROOT, help="the tree the case-slip pass reads")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--batch", type=int, default=48, help="sources per clang-tidy run (1: each alone)")
    parser.add_argument("-v", "--verbose", action="store_true", help="say why each split batch did not compile")
    args = parser.parse_args()

    slips = case_slips(args.root)
    for slip in slips:
        print(slip)
    if args.slips_only:
        print("naming: %d field names spelled in other case elsewhere" % len(slips))
        return 1 if slips else 0
    if not args.build_dir:
        parser.error("a build folder is needed (or --slips-only)")

    entries = read_database(args.build_dir)
    project = "^" + re.escape(ROOT) + "/(" + "|".join(SOURCE_DIRS) + ")/"
    entries = [e for e in entries if re.match(project, e["file"])]
    accessor = re.compile(r"invalid case style for method '(" + "|".join(accessor_names()) + r")'")
    start = time.monotonic()
    outputs, runs, splits = run_all(entries, args.j, os.path.join(args.build_dir, "naming"), project,
                                     max(1, args.batch))
    seconds = time.monotonic() - start

    found, failed = {}, []
    for text in outputs:
        for line in text.splitlines():
            m = DIAGNOSTIC.match(line)
            if not m or accessor.match(m.group("text")):
                continue
            where = os.path.relpath(m.group("file"), ROOT) + ":" + m.group("line") + ":" + m.group("col")
            found[where] = m.group("text")
            if line.endswith("[clang-diagnostic-error]"):
                failed.append(line)
    for where in sorted(found):
        print(where + ": " + found[where])
    summary = "naming: %d files in %.0f s with %d jobs (%d runs, %d batches split)" % (
        len(entries), seconds, args.j, runs, len(splits))
    if args.verbose:
        print("\n".join("split: " + ANSI.sub("", s) for s in splits))
    if failed:
        print(summary + ": clang could not compile %d of them" % len(failed))
        return 1
    if found or slips:
        print(summary + ": %d names break the rule of CONVENTIONS.md" % (len(found) + len(slips)))
        return 1
    print(summary + ": every name follows the rule")
    return 0


if __name__ == "__main__":
    sys.exit(main())
