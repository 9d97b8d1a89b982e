#!/usr/bin/env bash
# Builds Rune Tower and runs the whole test suite twice: a normal build and an address+undefined sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/build_config.sh
runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}" "${RUNES_FRONTEND_PACKAGES[@]}"

jobs=${RUNES_JOBS:-$(nproc)}
# Clones in other folders share the compile cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

status=0

# The tests' scratch folders go under one folder of this run, removed at its end, instead of piling up in /tmp run
# after run.
suite_tmp=$(mktemp -d "${TMPDIR:-/tmp}/runes-suite-XXXXXX")
export TMPDIR="$suite_tmp"

# From nothing, the two builds take about 7 GB. Where the disk holds less, a build fails deep in its log with the
# compiler's write error; this line says why first.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((8 * 1024 * 1024)) ]; then
    echo "test.sh: only $((${free_kb:-0} / 1024)) MB free on this disk; a build from nothing needs about 8 GB" >&2
fi

# Each step's line says when it began, so a slow step stands out in a CI log.
step() {
    printf '== %s [%d:%02d]\n' "$*" $((SECONDS / 60)) $((SECONDS % 60))
}

# The rooms of CONVENTIONS.md: no include points up. It reads sources only, so it runs before the builds.
step "layer check"
python3 scripts/layer_check.py || status=1

run_suite() {
    local dir=$1; shift
    step "configure $dir"
    cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
    step "build $dir"
    ninja -C "$dir" -j"$jobs" || return 1
    step "test $dir"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600 || return 1
}

mkdir -p "$RUNES_BUILD_DIR" "$RUNES_ASAN_BUILD_DIR"
# The normal build, the one ./play.sh uses too (scripts/build_config.sh).
run_suite "$RUNES_BUILD_DIR" "${RUNES_BUILD_ARGS[@]}" || status=1

# The naming rule of CONVENTIONS.md over the game's own sources, from the normal build's compile commands.
# Skipped, with one line, where clang-tidy cannot be installed.
naming_check() {
    local missing
    missing=$(runes_missing_packages "${RUNES_LINT_PACKAGES[@]}")
    if [ -n "$missing" ] && [ "$(id -u)" -eq 0 ]; then
        (runes_ensure_packages "${RUNES_LINT_PACKAGES[@]}") >/dev/null 2>&1 || true
        missing=$(runes_missing_packages "${RUNES_LINT_PACKAGES[@]}")
    fi
    if [ -n "$missing" ] || ! command -v clang-tidy >/dev/null 2>&1; then
        step "naming: skipped (not installed: ${missing:-clang-tidy})"
        return 0
    fi
    step "naming check"
    python3 scripts/naming_check.py "$RUNES_BUILD_DIR" -j"$jobs"
}
naming_check || status=1

# The cloud server's suite again, over a real PostgreSQL: a throwaway cluster in a temporary folder, run as an
# unprivileged user on a Unix socket there, stopped afterwards. Skipped, with one line, where it cannot be installed.
cloud_postgres_suite() {
    local missing
    missing=$(runes_missing_packages "${RUNES_CLOUD_PG_PACKAGES[@]}")
    if [ -n "$missing" ] && [ "$(id -u)" -eq 0 ]; then
        (runes_ensure_packages "${RUNES_CLOUD_PG_PACKAGES[@]}") >/dev/null 2>&1 || true
        missing=$(runes_missing_packages "${RUNES_CLOUD_PG_PACKAGES[@]}")
    fi
    if [ -n "$missing" ]; then
        step "cloud server on PostgreSQL: skipped (not installed: $missing)"
        return 0
    fi
    step "cloud server on PostgreSQL"
    source scripts/pg_throwaway.sh
    pg_dir=$(runes_pg_start) || return 1
    # Stopped however the suite ends, an interrupt included: no cluster is left running behind it.
    trap 'runes_pg_stop "$pg_dir"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    local rc=0
    RUNES_TEST_CLOUD_DB="$(runes_pg_conninfo "$pg_dir")" "$RUNES_BUILD_DIR/test_app" \
        --gtest_filter='CloudServerTest.*' --gtest_brief=1 || rc=1
    runes_pg_stop "$pg_dir"
    trap - EXIT INT TERM
    return $rc
}
cloud_postgres_suite || status=1
# Every screen at the four phone sizes of the art's rules: inside the safe area, no overlapping controls, thumb-sized
# targets, readable and legible text (a few seconds a size).
step "ui check"
"$RUNES_BUILD_DIR/runes" ui-check --size 360x640 --size 390x844 --size 412x915 --size 540x960 || status=1

# The sanitized build compiles the game's libraries several sources at a time and each test program as one (the
# normal build above still compiles each file alone, so a missing include is caught there), unoptimised and with
# line tables only: all of it for compile time, where this build was the longest step on two cores, against a
# minute more of testing. Its sanitizers find the same faults at -O0, and their reports still name files and lines.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite "$RUNES_ASAN_BUILD_DIR" "${RUNES_ASAN_BUILD_ARGS[@]}" || status=1

# The phone build: the game compiled to WebAssembly (so a change the web compiler cannot build fails here), then
# played in headless Chromium with touches. Skipped, with one line, only where its tools cannot be installed.
web_suite() {
    local missing
    missing=$(runes_missing_packages "${RUNES_WEB_PACKAGES[@]}")
    if [ -n "$missing" ] && [ "$(id -u)" -ne 0 ]; then
        step "web: skipped (not installed: $missing)"
        return 0
    fi
    mkdir -p build-web
    if ! ./web.sh --install >build-web/install.log 2>&1; then
        step "web: skipped (emscripten, chromium or the npm packages could not be installed; see build-web/install.log)"
        return 0
    fi
    step "build web"
    RUNES_JOBS="$jobs" ./web.sh --build || return 1
    step "test web"
    # One page at a time: two browsers drawing in software starve each other's frames, and taps need steady ones.
    RUNES_BIN="$(cd "$RUNES_BUILD_DIR" && pwd)/runes" node --test --test-concurrency=1 tests/web/ || return 1
}
web_suite || status=1

rm -rf "$suite_tmp"
if [ $status -eq 0 ]; then echo "All test suites passed."; else echo "Some tests FAILED."; fi
exit $status
