#!/usr/bin/env bash
# Plays seeds 1..20 (RUNES_JOURNEY_SEEDS="a b c" for others) from new games with `runes sim --journey --bot
# --until complete3`, several at a time, and prints one row per seed, the balance goals each marked met or not,
# and game minutes per wall second.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
ninja -C build -j"${RUNES_JOBS:-6}" runes >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seeds=${RUNES_JOURNEY_SEEDS:-$(seq 1 20)}
jobs=${RUNES_JOBS:-6}
start=$(date +%s.%N)
for s in $seeds; do
    (
        t0=$(date +%s.%N)
        ./build/runes sim --journey --bot --data-dir "$out/save-$s" --seed "$s" --until complete3 >"$out/seed-$s.jsonl"
        echo "$t0 $(date +%s.%N)" >"$out/seed-$s.time"
    ) &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
end=$(date +%s.%N)
python3 bench/journey_table.py "$out" "$start" "$end" $seeds
