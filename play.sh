#!/usr/bin/env bash
# Builds Rune Tower and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/build_config.sh
runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}" "${RUNES_FRONTEND_PACKAGES[@]}"
# The test suite's own build folder and flags: only the command is built here, and ./test.sh reuses it.
cmake -S . -B "$RUNES_BUILD_DIR" "${RUNES_BUILD_ARGS[@]}" >/dev/null
ninja -C "$RUNES_BUILD_DIR" runes
if ./build/runes --help | grep -q "^  play"; then
    exec ./build/runes play "$@"
fi
echo "The window frontend is not built yet: running the game headless (runes sim) instead."
exec ./build/runes sim --frames 600 "$@"
