# The normal build's folder and flags, shared by ./play.sh and ./test.sh (sourced by both): with one
# configuration for the one folder, either script after the other rebuilds nothing it need not.
# No debug information (Release at -O2): it cuts the compile time on the two-core machines CI may run on.
RUNES_CMAKE_ARGS=(-G Ninja -DRUNES_WERROR=ON)
RUNES_BUILD_DIR=build
RUNES_BUILD_ARGS=("${RUNES_CMAKE_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
