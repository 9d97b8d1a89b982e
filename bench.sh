#!/usr/bin/env bash
# Builds Rune Tower in Release and runs the benchmarks and the recognition accuracy measurement.
# `./bench.sh --fuzz SECONDS` instead fuzzes every input reader of fuzz/ for SECONDS each (needs clang;
# RUNES_FUZZ_CXX names another clang++, RUNES_FUZZ_JOBS=N fuzzes N targets at once).
# `./bench.sh --journey` plays seeds 1..20 from new games to the third dungeon's end and prints the balance table;
# `./bench.sh --soak [N]` plays N short journeys under the sanitizers, killing some and restarting them;
# `./bench.sh --web` measures the phone page (bench/web.sh); `./bench.sh --cloud` loads the cloud server (bench/cloud.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

# Fuzzes each target in build-fuzz for the given time. A finding does not end a target's run: the fuzzer runs
# in a child process, notes the input and goes on, so one known fault cannot hide the others for the whole run.
run_fuzz() {
    local seconds=$1
    if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
        echo "usage: ./bench.sh --fuzz SECONDS" >&2
        exit 2
    fi
    if [ "$(id -u)" -eq 0 ]; then
        runes_ensure_packages "${RUNES_FUZZ_PACKAGES[@]}" || true
    fi
    local cxx=${RUNES_FUZZ_CXX:-clang++} probe
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
    if ! command -v "$cxx" >/dev/null 2>&1 ||
        ! "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
        rm -rf "$probe"
        echo "No $cxx with libFuzzer here (packages: ${RUNES_FUZZ_PACKAGES[*]}): fuzzing skipped."
        exit 0
    fi
    rm -rf "$probe"
    runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}"

    export CCACHE_BASEDIR="$PWD"
    # The compile cache does not read the coverage list named on the command line; this makes it.
    export CCACHE_EXTRAFILES="$PWD/fuzz/coverage-ignore.txt"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" -DRUNES_FUZZ=ON \
        -DRUNES_TESTS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" >/dev/null
    ninja -C build-fuzz -j"${RUNES_FUZZ_BUILD_JOBS:-8}" >/dev/null

    # Each finding stops at the sanitizer's first report; leaks are looked for, as in the sanitizer tests.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export RUNES_CONTENT_DIR="$PWD/content"
    local jobs=${RUNES_FUZZ_JOBS:-1}
    local name kept seeds
    while read -r name kept seeds; do
        [ -n "$name" ] || continue
        fuzz_one "$seconds" "$name" "$kept" $seeds &
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    done <build-fuzz/fuzz_targets.txt
    wait
    local total=0 f
    for f in build-fuzz/fuzz-out/*/findings.count; do total=$((total + $(cat "$f"))); done
    echo "fuzz: $total finding(s) in all"
}

# The longest input each target is given: the content target takes whole content files, the others a stored
# value, a save file, a script or a stroke, which the game never sees at more than a few kilobytes.
max_len_of() {
    case $1 in
        content) echo 131072 ;;
        *) echo 8192 ;;
    esac
}

fuzz_one() {
    local seconds=$1 name=$2 kept=$3
    shift 3
    local out=build-fuzz/fuzz-out/$name
    rm -rf "$out/findings" "$out/log"
    mkdir -p "$out/corpus" "$out/findings" "$out/log"
    local extra=() extra_flags=()
    # The recorded strokes of the shared test data, read in place, one stroke a file in the build folder.
    if [ "$name" = stroke ] && [ -f ../shared/data/strokes/unistroke-dev.jsonl ]; then
        mkdir -p "$out/shared-strokes"
        head -n 200 ../shared/data/strokes/unistroke-dev.jsonl | split -l 1 - "$out/shared-strokes/stroke-"
        extra+=("$out/shared-strokes")
    fi
    # The words of each reader's format, so mutations build entries it accepts.
    [ -f "fuzz/dict/$name.dict" ] && extra_flags+=("-dict=fuzz/dict/$name.dict")
    local dirs=()
    for d in "$kept" "$@" "${extra[@]}"; do [ -d "$d" ] && dirs+=("$d"); done
    "./build-fuzz/fuzz_$name" "$out/corpus" "${dirs[@]}" -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
        -ignore_timeouts=1 -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10 \
        -max_len="$(max_len_of "$name")" -artifact_prefix="$out/findings/" "${extra_flags[@]}" \
        >"$out/log/fuzz.log" 2>&1 || true

    # The last progress line: "#EXECS: cov: .. corp: .. exec/s N oom/timeout/crash: a/b/c time: Ts ..."
    local last execs rate
    last=$(grep -E '^#[0-9]+:' "$out/log/fuzz.log" | tail -n 1 || true)
    execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
    rate=$(sed -nE 's/.*exec\/s:? ([0-9]+).*/\1/p' <<<"$last")
    local crashes leaks timeouts ooms
    crashes=$(find "$out/findings" -name 'crash-*' | wc -l)
    leaks=$(find "$out/findings" -name 'leak-*' | wc -l)
    timeouts=$(find "$out/findings" -name 'timeout-*' | wc -l)
    ooms=$(find "$out/findings" -name 'oom-*' | wc -l)
    echo $((crashes + leaks + timeouts + ooms)) >"$out/findings.count"
    printf '%-13s %12s execs %8s exec/s   crash %d  leak %d  timeout %d  oom %d\n' "$name" "${execs:-0}" \
        "${rate:-0}" "$crashes" "$leaks" "$timeouts" "$ooms"
    # Inputs that broke the target are kept as its regression cases (./test.sh replays them from now on).
    local f base
    for f in "$out"/findings/crash-* "$out"/findings/leak-*; do
        [ -f "$f" ] || continue
        base=$(basename "$f")
        if [ ! -e "$kept/$base" ] && [ ! -e "fuzz/pending/$name/$base" ]; then
            mkdir -p "$kept"
            cp "$f" "$kept/$base"
            echo "  $name: new finding kept as $kept/$base (log: $out/log/fuzz.log)"
        fi
    done
    for f in "$out"/findings/timeout-* "$out"/findings/oom-*; do
        [ -f "$f" ] && echo "  $name: $(basename "$f") is in $out/findings (log: $out/log/fuzz.log)"
    done
    return 0
}

if [ "${1:-}" = "--cloud" ]; then shift; exec bench/cloud.sh "$@"; fi
if [ "${1:-}" = "--journey" ]; then exec bench/journey.sh "${@:2}"; fi
if [ "${1:-}" = "--soak" ]; then exec bench/soak.sh "${@:2}"; fi
if [ "${1:-}" = "--web" ]; then exec bench/web.sh; fi
if [ "${1:-}" = "--fuzz" ]; then
    run_fuzz "${2:-}"
    exit 0
fi

runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNES_TESTS=OFF -DRUNES_BENCH=ON >/dev/null
ninja -C build-release
if [ -x build-release/runes_bench ]; then
    ./build-release/runes_bench "$@"
fi
if [ -x build-release/recognition_accuracy ]; then
    ./build-release/recognition_accuracy
fi
