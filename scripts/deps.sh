# Installs the Debian packages the build needs, or says exactly how to (sourced by the root scripts).
# Usage: runes_ensure_packages pkg...

runes_missing_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]:-}"
}

runes_ensure_packages() {
    local missing
    missing=$(runes_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        # A fresh machine has no package lists yet; an install from a stale list may fail, so refresh once.
        apt-get install -y --no-install-recommends $missing >/dev/null 2>&1 || {
            apt-get update -qq && apt-get install -y --no-install-recommends $missing
        }
    else
        echo "These packages are missing: $missing"
        echo "Install them with:"
        echo "  sudo apt-get install -y $missing"
        exit 1
    fi
}

# What every build needs.
RUNES_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                      nlohmann-json3-dev libsqlite3-dev)
# The cloud save server and its HTTP client (HTTP over OpenSSL, Argon2id and tokens, PostgreSQL's client), and
# the clock faker its tests run a device years ahead with.
RUNES_BUILD_PACKAGES+=(libcpp-httplib-dev libssl-dev libsodium-dev libpq-dev faketime)

# What the cloud server's PostgreSQL suite of ./test.sh and `./bench.sh --cloud --db postgresql` need: a server
# they start as a throwaway cluster. Without it that suite is skipped with one line.
RUNES_CLOUD_PG_PACKAGES=(postgresql)

# What the window frontend (runes play, runes shot) needs, and the window test (a virtual display and synthetic
# mouse input). Without them the build leaves the frontend out and the window test skips.
RUNES_FRONTEND_PACKAGES=(libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core xvfb xdotool)

# What the naming check of ./test.sh needs: clang-tidy (run by a python3 script). Without it the check is skipped
# with one line.
RUNES_LINT_PACKAGES=(clang-tidy)

# What `./bench.sh --fuzz` needs: clang and its runtime libraries, which hold libFuzzer. Without them the fuzz
# run is skipped; the replay of kept inputs in ./test.sh needs neither.
RUNES_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the phone build needs (./web.sh, and the browser test of ./test.sh): the WebAssembly compiler, the browser
# the test drives, the font subsetter (pyftsubset) and node with npm for the pinned packages of
# web/package-lock.json.
RUNES_WEB_PACKAGES=(emscripten chromium fonts-dejavu-core python3-fonttools)

# npm comes with some node installs and is a package of its own in Debian; install it only when it is missing.
runes_ensure_npm() {
    command -v npm >/dev/null 2>&1 || runes_ensure_packages npm
}
