#!/usr/bin/env bash
# `./bench.sh --web`: the phone page's start-up and frame rates in headless Chromium drawing in software on one
# core (bench/web.mjs). Builds the page first unless RUNES_WEB_SITE names a built one; RUNES_WEB_CPUS picks the
# cores (a taskset list, default 0).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${RUNES_WEB_SITE:-}" ]; then
    ./web.sh --build
    export RUNES_WEB_SITE="$PWD/${RUNES_WEB_BUILD:-build-web}/site"
fi
export NODE_PATH="$PWD/web/node_modules"
exec taskset -c "${RUNES_WEB_CPUS:-0}" node bench/web.mjs
