#!/usr/bin/env bash
# Builds Rune Tower and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}" "${RUNES_FRONTEND_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNES_TESTS=OFF >/dev/null
ninja -C build runes
if ./build/runes --help | grep -q "^  play"; then
    exec ./build/runes play "$@"
fi
echo "The window frontend is not built yet: running the game headless (runes sim) instead."
exec ./build/runes sim --frames 600 "$@"
