#!/usr/bin/env bash
# `./bench.sh --soak [N]`: N journeys (default 200) of 10 game minutes each with varied seeds, played by the
# sanitized `runes` (build-asan, address and undefined behaviour sanitizers). Every tenth journey is killed with
# SIGKILL at a random moment and started again on the same save. It checks: no crash, no sanitizer report, and
# that each restart finds on disk exactly a state that a completed save of the killed process wrote (each journey
# logs every save it completes, as `runes save show --json` prints it). RUNES_JOBS=N journeys at a time.
set -uo pipefail
cd "$(dirname "$0")/.."
count=${1:-200}
if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -eq 0 ]; then
    echo "usage: ./bench.sh --soak [N]" >&2
    exit 2
fi
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DRUNES_SANITIZE=ON \
    -DRUNES_UNITY=ON >/dev/null || exit 1
ninja -C build-asan -j"${RUNES_JOBS:-6}" runes >/dev/null || exit 1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
runes=$PWD/build-asan/runes
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
jobs=${RUNES_JOBS:-6}

# One journey; a killed one is restarted on its save and must find there a state its last process saved.
soak_one() {
    local i=$1 seed=$((i * 7919 % 100003 + 1)) dir="$out/save-$i" log="$out/saves-$i.jsonl"
    local cmd=("$runes" sim --journey --bot --data-dir "$dir" --seed "$seed" --until minutes:10 --save-log "$log")
    if [ $((i % 10)) -eq 0 ]; then
        "${cmd[@]}" >"$out/run-$i.out" 2>"$out/run-$i.err" &
        # A journey of 10 game minutes takes a few seconds here: the moment falls inside it (RUNES_SOAK_KILL_MS widens it).
        local pid=$! wait_ms=$((RANDOM % ${RUNES_SOAK_KILL_MS:-3000} + 100))
        sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
        if kill -KILL "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null
            echo killed >"$out/killed-$i"
            if "$runes" save show --data-dir "$dir" --json >"$out/found-$i.json" 2>/dev/null; then
                if grep -Fxq -f "$out/found-$i.json" "$log" 2>/dev/null; then
                    echo ok >"$out/restart-$i"
                elif [ ! -s "$log" ] && cmp -s "$out/found-$i.json" "$out/fresh.json"; then
                    echo nosave >"$out/restart-$i"  # killed before its first save: the store holds only defaults
                else
                    echo torn >"$out/restart-$i"
                fi
            else
                echo nosave >"$out/restart-$i"  # killed before its first save: nothing to lose
            fi
        else
            wait "$pid"
            echo $? >"$out/code-$i.first"
        fi
    fi
    "${cmd[@]}" >"$out/run-$i.out" 2>"$out/run-$i.err"
    echo $? >"$out/code-$i"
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

crashes=0 reports=0 killed=0 restarted_ok=0 torn=0 nosave=0 late=0 minutes=0
for i in $(seq 1 "$count"); do
    code=$(cat "$out/code-$i" 2>/dev/null || echo missing)
    [ "$code" = 0 ] || { crashes=$((crashes + 1)); echo "journey $i: exit $code"; tail -5 "$out/run-$i.err"; }
    if grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" "$out/run-$i.err"; then
        reports=$((reports + 1))
        echo "journey $i: sanitizer report"
        grep -m3 -E "ERROR|runtime error" "$out/run-$i.err"
    fi
    [ -f "$out/killed-$i" ] && killed=$((killed + 1))
    [ -f "$out/code-$i.first" ] && late=$((late + 1))
    case $(cat "$out/restart-$i" 2>/dev/null) in
    ok) restarted_ok=$((restarted_ok + 1)) ;;
    torn) torn=$((torn + 1)); echo "journey $i: the restart found a state no completed save wrote" ;;
    nosave) nosave=$((nosave + 1)) ;;
    esac
    m=$(tail -1 "$out/run-$i.out" 2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["gameMinutes"])' \
        2>/dev/null || echo 0)
    minutes=$(python3 -c "print($minutes + $m)")
done
echo "soak: $count journeys of 10 game minutes under the sanitizers in $((end - start)) s ($minutes game minutes)"
echo "  crashes or failed exits: $crashes"
echo "  sanitizer reports: $reports"
echo "  killed at a random moment: $killed; restarts on a state a completed save wrote: $restarted_ok;" \
    "killed before any save: $nosave; restarts on a state no completed save wrote: $torn;" \
    "ended before their kill: $late"
[ "$crashes" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$torn" -eq 0 ]
