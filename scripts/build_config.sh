# The normal and the sanitized build's folders and flags, shared by ./play.sh, ./test.sh and the journey and soak
# benches (sourced by each): with one configuration for each folder, any of them after another rebuilds nothing it
# need not.
# No debug information (Release at -O2): it cuts the compile time on the two-core machines CI may run on.
RUNES_CMAKE_ARGS=(-G Ninja -DRUNES_WERROR=ON)
RUNES_BUILD_DIR=build
RUNES_BUILD_ARGS=("${RUNES_CMAKE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
# The sanitized build: why it is built this way is told where ./test.sh runs it.
RUNES_ASAN_BUILD_DIR=build-asan
RUNES_ASAN_BUILD_ARGS=("${RUNES_CMAKE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1"
    -DRUNES_SANITIZE=ON -DRUNES_UNITY=ON)
