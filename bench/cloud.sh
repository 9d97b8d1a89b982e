#!/usr/bin/env bash
# ./bench.sh --cloud [--db postgresql] [--servers N] [--seconds S] [--devices N] [--accounts N]: cloud servers on
# 127.0.0.1 (SQLite, or one throwaway PostgreSQL shared by all), simulated devices pulling and pushing for S
# seconds, one server killed (SIGKILL) half-way and started again, then the check that nothing answered was lost.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
db=sqlite servers=1 seconds=60 devices=1000 accounts=250
while [ $# -gt 0 ]; do
    case $1 in
        --db) db=$2; shift 2 ;;
        --servers) servers=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --devices) devices=$2; shift 2 ;;
        --accounts) accounts=$2; shift 2 ;;
        *) echo "usage: ./bench.sh --cloud [--db sqlite|postgresql] [--servers N] [--seconds S]" >&2; exit 2 ;;
    esac
done
if [ "$db" = sqlite ] && [ "$servers" -gt 1 ]; then
    echo "several servers share one PostgreSQL: add --db postgresql" >&2
    exit 2
fi
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-bench -G Ninja -DRUNES_BENCH=ON -DRUNES_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
ninja -C build-bench -j"${RUNES_JOBS:-6}" runes cloud_load >/dev/null

work=$(mktemp -d /tmp/runes-cloud-bench-XXXXXX)
pgdir=""
pids=()
load=""
cleanup() {
    for p in "${pids[@]}" $load; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "$pgdir" ] && runes_pg_stop "$pgdir"
    rm -rf "$work"
}
trap cleanup EXIT
if [ "$db" = postgresql ]; then
    source scripts/pg_throwaway.sh
    [ "$(id -u)" -eq 0 ] && runes_ensure_packages "${RUNES_CLOUD_PG_PACKAGES[@]}"
    pgdir=$(runes_pg_start)
    psql -q "$(runes_pg_conninfo "$pgdir" postgres)" -c "CREATE DATABASE runes_cloud" >/dev/null
    store=$(runes_pg_conninfo "$pgdir" runes_cloud)
else
    store="sqlite:$work/cloud.db"
fi

# Starts server $1 on port $2 (0: a free one); its address lands in $work/url.$1.
start_server() {
    ./build-bench/runes cloud serve --listen "127.0.0.1:$2" --db "$store" >"$work/out.$1" 2>>"$work/log.$1" &
    pids[$1]=$!
    until grep -q "listening on" "$work/out.$1" 2>/dev/null; do
        kill -0 "${pids[$1]}" 2>/dev/null || { cat "$work/log.$1" >&2; exit 1; }
        sleep 0.05
    done
    sed 's/listening on //' "$work/out.$1" >"$work/url.$1"
}
urls=()
for i in $(seq 0 $((servers - 1))); do
    start_server "$i" 0
    urls+=("$(cat "$work/url.$i")")
done
echo "cloud bench: $servers server(s) on $db, $devices devices over $accounts accounts, ${seconds}s"
./build-bench/cloud_load --urls "$(IFS=,; echo "${urls[*]}")" --accounts "$accounts" --devices "$devices" \
    --seconds "$seconds" &
load=$!
# The accounts are made first (an Argon2id hash each); the kill comes half-way through the load itself.
until grep -q "POST /v1/save" "$work/log.0" 2>/dev/null; do
    if ! kill -0 "$load" 2>/dev/null; then
        wait "$load" && code=0 || code=$?
        echo "cloud bench: the load program ended (exit $code) before its first save reached server 0" >&2
        exit 1
    fi
    sleep 0.2
done
sleep $((seconds / 2))
port=${urls[0]##*:}
kill -9 "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
echo "server 0 killed (SIGKILL) and started again on port $port"
start_server 0 "$port"
wait "$load"
