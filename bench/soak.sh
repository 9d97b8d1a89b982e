#!/usr/bin/env bash
# `./bench.sh --soak [N]`: N journeys (default 200) of 10 game minutes each with varied seeds, played by the
# sanitized `runes` (build-asan, address and undefined behaviour sanitizers). Every tenth journey is killed with
# SIGKILL at a random moment and started again on the same save. It checks: no crash and no sanitizer report in
# any run (the killed ones included), and that each restart finds on disk the last save the killed process marked
# written, or the one it was writing at the kill (each journey notes every save before and after it is written:
# `--save-log`). RUNES_JOBS=N journeys at a time.
set -uo pipefail
cd "$(dirname "$0")/.."
count=${1:-200}
if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -eq 0 ]; then
    echo "usage: ./bench.sh --soak [N]" >&2
    exit 2
fi
source scripts/build_config.sh
export CCACHE_BASEDIR="$PWD"
# The sanitized build of ./test.sh, configured as it does it, so neither makes the other rebuild.
cmake -S . -B "$RUNES_ASAN_BUILD_DIR" "${RUNES_ASAN_BUILD_ARGS[@]}" >/dev/null || exit 1
ninja -C "$RUNES_ASAN_BUILD_DIR" -j"${RUNES_JOBS:-6}" runes >/dev/null || exit 1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
runes=$PWD/$RUNES_ASAN_BUILD_DIR/runes
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
jobs=${RUNES_JOBS:-6}

# What the killed journey $1 left in its folder $2, judged against its save log $3: a word into restart-$1 and,
# for a torn one, why into why-$1.
judge_restart() {
    local i=$1 dir=$2 log=$3 verdict
    if [ ! -e "$dir/cloudsave.db" ]; then
        # The store is made as the game starts, before any save: with none, no save can have been noted either.
        if [ -s "$log" ]; then
            echo torn >"$out/restart-$i"
            echo "no store in $dir, though the save log notes $(wc -l <"$log") saves" >"$out/why-$i"
        else
            echo nosave >"$out/restart-$i"  # killed before the game opened its store: nothing to lose
        fi
    elif ! "$runes" save show --data-dir "$dir" --json >"$out/found-$i.json" 2>"$out/why-$i"; then
        echo torn >"$out/restart-$i"  # a store the kill left unreadable: `save show` says why
    else
        [ -e "$log" ] || : >"$log"
        verdict=$(python3 bench/soak_restart.py "$out/found-$i.json" "$out/fresh.json" "$log")
        case $verdict in
        ok | defaults) echo "$verdict" >"$out/restart-$i" ;;
        *) echo torn >"$out/restart-$i"; echo "${verdict#torn: }" >"$out/why-$i" ;;
        esac
    fi
}

# One journey; a killed one is restarted on its save, which must be one its last process wrote or was writing.
# The killed run's output and exit code are kept apart from the restart's (first-$i.*), and judged alike.
soak_one() {
    local i=$1 seed=$((i * 7919 % 100003 + 1)) dir="$out/save-$i" log="$out/saves-$i.jsonl"
    local cmd=("$runes" sim --journey --bot --data-dir "$dir" --seed "$seed" --until minutes:10 --save-log "$log")
    if [ $((i % 10)) -eq 0 ]; then
        "${cmd[@]}" >"$out/first-$i.out" 2>"$out/first-$i.err" &
        # A journey of 10 game minutes takes a few seconds here: the moment falls inside it (RUNES_SOAK_KILL_MS widens it).
        local pid=$! wait_ms=$((RANDOM % ${RUNES_SOAK_KILL_MS:-3000} + 100)) code
        sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        code=$?
        # A process that had ended by itself (its exit code kept until this wait) was not killed.
        if [ "$code" -eq 137 ]; then
            echo killed >"$out/killed-$i"
            judge_restart "$i" "$dir" "$log"
        else
            echo "$code" >"$out/code-$i.first"
        fi
    fi
    "${cmd[@]}" >"$out/run-$i.out" 2>"$out/run-$i.err"
    echo $? >"$out/code-$i"
}

# Judges one run of journey $2 ($1: `run`, or `first` for the run that was to be killed) by its exit code $3 and
# its error output: says what went wrong and counts it.
judge_run() {
    local run=$1 i=$2 code=$3
    if [ "$code" != 0 ]; then
        crashes=$((crashes + 1))
        echo "journey $i ($run): exit $code"
        tail -5 "$out/$run-$i.err" 2>/dev/null
    fi
    if grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" "$out/$run-$i.err" 2>/dev/null; then
        reports=$((reports + 1))
        echo "journey $i ($run): sanitizer report"
        grep -m3 -E "ERROR|runtime error" "$out/$run-$i.err"
    fi
}

# What a store holds before the game's first save: its variables' defaults.
"$runes" save show --data-dir "$out/fresh" --json >"$out/fresh.json"
start=$(date +%s)
for i in $(seq 1 "$count"); do
    soak_one "$i" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
end=$(date +%s)

crashes=0 reports=0 killed=0 restarted_ok=0 defaults=0 torn=0 nosave=0 late=0 minutes=0
for i in $(seq 1 "$count"); do
    judge_run run "$i" "$(cat "$out/code-$i" 2>/dev/null || echo missing)"
    if [ -f "$out/killed-$i" ]; then
        killed=$((killed + 1))
        judge_run first "$i" 0  # the kill ended it: only a report before it counts
    elif [ -f "$out/first-$i.err" ]; then
        late=$((late + 1))
        judge_run first "$i" "$(cat "$out/code-$i.first" 2>/dev/null || echo missing)"
    fi
    case $(cat "$out/restart-$i" 2>/dev/null) in
    ok) restarted_ok=$((restarted_ok + 1)) ;;
    defaults) defaults=$((defaults + 1)) ;;
    torn)
        torn=$((torn + 1))
        echo "journey $i: the restart found a state its killed process neither wrote last nor was writing:"
        head -5 "$out/why-$i" | sed 's/^/    /'
        ;;
    nosave) nosave=$((nosave + 1)) ;;
    esac
    m=$(tail -1 "$out/run-$i.out" 2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["gameMinutes"])' \
        2>/dev/null || echo 0)
    minutes=$(python3 -c "print($minutes + $m)")
done
echo "soak: $count journeys of 10 game minutes under the sanitizers in $((end - start)) s ($minutes game minutes)"
echo "  crashes or failed exits: $crashes"
echo "  sanitizer reports: $reports"
echo "  killed at a random moment: $killed; restarts on the last written save or the one being written:" \
    "$restarted_ok; on the defaults, killed before its first save was written: $defaults;" \
    "killed before the store was made: $nosave; restarts on any other state: $torn;" \
    "ended before their kill: $late"
[ "$crashes" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$torn" -eq 0 ]
