#!/usr/bin/env bash
# Plays seeds 1..20 (RUNES_JOURNEY_SEEDS="a b c" for others) from new games with `runes sim --journey --bot
# --until complete3`, several at a time, and prints one row per seed, the balance goals each marked met or not,
# and game minutes per wall second.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_config.sh
export CCACHE_BASEDIR="$PWD"
# The normal build of ./test.sh and ./play.sh, configured as they do it, so none makes another rebuild.
cmake -S . -B "$RUNES_BUILD_DIR" "${RUNES_BUILD_ARGS[@]}" >/dev/null
ninja -C "$RUNES_BUILD_DIR" -j"${RUNES_JOBS:-6}" runes >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seeds=${RUNES_JOURNEY_SEEDS:-$(seq 1 20)}
jobs=${RUNES_JOBS:-6}
start=$(date +%s.%N)
for s in $seeds; do
    (
        t0=$(date +%s.%N)
        "./$RUNES_BUILD_DIR/runes" sim --journey --bot --data-dir "$out/save-$s" --seed "$s" --until complete3 >"$out/seed-$s.jsonl"
        echo "$t0 $(date +%s.%N)" >"$out/seed-$s.time"
    ) &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
end=$(date +%s.%N)
python3 bench/journey_table.py "$out" "$start" "$end" $seeds
