#!/usr/bin/env bash
# Builds the phone build of Rune Tower (the game compiled to WebAssembly) into build-web/site and serves it on
# 127.0.0.1 with a printed address. `./web.sh --build` only builds; `./web.sh --install` only installs what is
# missing, which every mode does first: Debian's emscripten and chromium, the pinned npm packages of
# web/package-lock.json.
# Environment: PORT (default 8080; 0 picks a free one), RUNES_WEB_BUILD (default build-web).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

serve=1
build=1
case "${1:-}" in
    --build) serve=0 ;;
    --install) serve=0; build=0 ;;
    "") ;;
    *) echo "usage: ./web.sh [--build|--install]" >&2; exit 2 ;;
esac

runes_ensure_packages "${RUNES_BUILD_PACKAGES[@]}" "${RUNES_WEB_PACKAGES[@]}"
runes_ensure_npm

out=${RUNES_WEB_BUILD:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The pinned npm packages: the SQLite amalgamation, the parser emscripten's optimiser needs, the browser driver.
if ! cmp -s web/package-lock.json web/node_modules/.runes-lock 2>/dev/null; then
    echo "== npm packages"
    (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp web/package-lock.json web/node_modules/.runes-lock
fi
export NODE_PATH="$PWD/web/node_modules"
[ $build -eq 1 ] || exit 0

# SQLite for wasm: the stock amalgamation, compiled once per version and kept.
sqlite_dir="$PWD/web/node_modules/better-sqlite3/deps/sqlite3"
sqlite_version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$sqlite_dir/sqlite3.h")
sqlite_obj="$out/sqlite/sqlite3-$sqlite_version-Os.o"
if [ ! -f "$sqlite_obj" ]; then
    echo "== SQLite $sqlite_version for wasm (once)"
    mkdir -p "$out/sqlite"
    # One thread, no extensions; the rollback journal (no shared memory for a write-ahead log in the browser).
    # Optimised for size: a third of -O2's compile time and a smaller download, for a store that writes a few
    # dozen variables a save.
    emcc -Os -w -c "$sqlite_dir/sqlite3.c" -o "$sqlite_obj.tmp" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
    mv "$sqlite_obj.tmp" "$sqlite_obj"
fi

# nlohmann's headers through a folder that holds only them.
mkdir -p "$out/include"
json_headers=$(dirname "$(dirname "$(find /usr/include -path '*/nlohmann/json.hpp' | head -1)")")
ln -sfn "$json_headers/nlohmann" "$out/include/nlohmann"

export CCACHE_BASEDIR="$PWD"
echo "== build $out"
emcmake cmake -S platform/web -B "$out/obj" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNES_WERROR=ON \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DRUNES_JSON_INCLUDE="$out/include" -DRUNES_SQLITE_DIR="$sqlite_dir" \
    -DRUNES_SQLITE_OBJECT="$sqlite_obj" >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
ninja -C "$out/obj" -j"${RUNES_JOBS:-$(nproc)}"

site="$out/site"
mkdir -p "$site"
cp "$out/obj/runes.js" "$out/obj/runes.wasm" "$out/obj/runes.data" "$site/"
cp platform/web/index.html platform/web/manifest.webmanifest "$site/"
# The fonts cut to the characters of the content and the code: a twentieth of the whole fonts' download.
fontpy=/usr/bin/python3
[ -x "$fontpy" ] || fontpy=python3
"$fontpy" platform/web/subset_fonts.py "$site" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf --text content engine game services platform app
# This emscripten fetches its wasm in node when node has fetch; read from the file instead.
node --no-experimental-fetch "$out/obj/icon_painter.js" "$PWD/content" "$site"
node platform/web/pngpack.mjs "$site"/icon-*.png
# A new build is a new offline cache: the worker's version is the build's own fingerprint.
stamp=$(cat "$site/runes.js" "$site/runes.wasm" "$site/runes.data" platform/web/index.html | sha256sum | cut -c1-16)
sed "s/@VERSION@/$stamp/" platform/web/sw.js >"$site/sw.js"
echo "== built $site"

if [ $serve -eq 1 ]; then
    exec node platform/web/serve.mjs "$site" "${PORT:-8080}"
fi
