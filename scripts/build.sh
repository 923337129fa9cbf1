#!/usr/bin/env bash
# Configures and builds into ./build with Ninja on all cores (JOBS=n for
# fewer). With target names, builds only those and what they need
# (scripts/play.sh builds the game alone); without, everything: the tests,
# fuzz targets and benchmarks too.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
LAUNCHER=()
# A compiler cache, where the machine has one, makes rebuilds after a clean cheap.
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${LAUNCHER[@]}" >/dev/null
TARGETS=()
for target in "$@"; do
  TARGETS+=(--target "$target")
done
cmake --build build -j "${JOBS:-$(nproc)}" "${TARGETS[@]}"
