#!/usr/bin/env bash
# Builds Rune Tower in Release and runs the benchmarks and the recognition accuracy measurement.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNES_TESTS=OFF -DRUNES_BENCH=ON >/dev/null
ninja -C build-release
if [ -x build-release/runes_bench ]; then
    ./build-release/runes_bench "$@"
fi
if [ -x build-release/recognition_accuracy ]; then
    ./build-release/recognition_accuracy
fi
