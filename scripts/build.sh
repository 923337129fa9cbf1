#!/usr/bin/env bash
# Configures and builds into ./build with Ninja on all cores (JOBS=n for
# fewer). With target names, builds only those and what they need
# (scripts/play.sh builds the game alone); without, everything: the tests,
# fuzz targets and benchmarks too.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
source scripts/ccache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${CCACHE_LAUNCHER[@]}" >/dev/null
TARGETS=()
for target in "$@"; do
  TARGETS+=(--target "$target")
done
cmake --build build -j "${JOBS:-$(nproc)}" "${TARGETS[@]}"
