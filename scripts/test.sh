#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh              the normal build in ./build
#   scripts/test.sh --sanitize   the whole suite built with AddressSanitizer and
#                                UBSan into ./build-sanitize; leaks are checked at
#                                the exit of every test program
# JOBS=n builds and tests on n cores instead of all.
# TK_WERROR=ON makes every compiler warning an error in the tree it builds
# (OFF turns that off again); under CI=true it is on unless set otherwise.
# TK_TEST_TIMEOUT_SCALE=n multiplies every test's time limit by n.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh
JOBS="${JOBS:-$(nproc)}"
export JOBS

# CI keeps the tree free of warnings with the build's own option; elsewhere
# the tree keeps whatever it was configured with (off at first).
WERROR="${TK_WERROR:-}"
if [ -z "$WERROR" ] && [ "${CI:-}" = true ]; then
  WERROR=ON
fi
WERROR_ARGS=()
if [ -n "$WERROR" ]; then
  WERROR_ARGS=(-DTK_WERROR="$WERROR")
fi

# Every test's time limit is multiplied by this whole number (a slow or busy
# machine raises it; see docs/testing.md).
SCALE="${TK_TEST_TIMEOUT_SCALE:-1}"
SCALE_ARGS=(-DTK_TEST_TIMEOUT_SCALE="$SCALE")
# TK_UNITY=ON and TK_LINE_TABLES=ON build the libraries in batches and keep
# line tables only for debugging: a build from an empty compiler cache takes
# a fraction of the time (.ci/run sets both; see docs/testing.md).
BUILD_ARGS=()
for option in TK_UNITY TK_LINE_TABLES; do
  if [ -n "${!option:-}" ]; then
    BUILD_ARGS+=(-D"$option"="${!option}")
  fi
done

if [ "$sanitize" -eq 0 ]; then
  # Under TK_UNITY a folder's test files are compiled together in batches
  # that move as files come: a file-level name two of them share fails here,
  # in a second, instead of in some later batch's compile.
  scripts/check_test_names.py
  # The settings stay in the tree's cache, where scripts/build.sh finds them.
  cmake -S . -B build -G Ninja "${WERROR_ARGS[@]}" "${SCALE_ARGS[@]}" "${BUILD_ARGS[@]}" >/dev/null
  scripts/build.sh
  cd build
  ctest --output-on-failure -j "$JOBS" --timeout $((300 * SCALE))
  exit 0
fi

source scripts/ccache.sh
# The data is made by the normal tree (up to date already after its run) and
# copied: made by the sanitized tools it takes several times longer.
cmake -S . -B build -G Ninja "${WERROR_ARGS[@]}" "${SCALE_ARGS[@]}" "${BUILD_ARGS[@]}" >/dev/null
scripts/build.sh data
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTK_SANITIZE=ON "${CCACHE_LAUNCHER[@]}" \
  -DTK_DATA_FROM="$PWD/build" "${WERROR_ARGS[@]}" "${SCALE_ARGS[@]}" "${BUILD_ARGS[@]}" >/dev/null
cmake --build build-sanitize -j "$JOBS"
# Any finding fails its test: errors end the program, leaks fail it at exit.
# The crash handler's tests need their own signal handlers to stay in place.
export ASAN_OPTIONS="detect_leaks=1:allow_user_segv_handler=1:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# LeakSanitizer stops every thread with ptrace at exit, and its tracer has
# crashed on busy machines while one of the GL driver's threads was ending:
# the software rasterizer's workers, and the shader disk cache's writer.
# Drawing on the calling thread and keeping no shader cache leave the GL
# tests one thread, so the tracer has nothing to race with; the pictures
# are the same.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
export MESA_SHADER_CACHE_DISABLE="${MESA_SHADER_CACHE_DISABLE:-true}"
cd build-sanitize
# The level roads play whole days; under the sanitizers they take minutes.
ctest --output-on-failure -j "$JOBS" --timeout $((600 * SCALE))
