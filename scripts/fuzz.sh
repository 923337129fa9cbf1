#!/usr/bin/env bash
# Fuzzes the parsers of outside data with libFuzzer. Builds the fuzz targets
# (tests/fuzz/*_fuzz.cpp) with clang, the address and undefined-behaviour
# sanitizers and the fuzzer's coverage into build-fuzz/, then runs each for
# a while on a corpus that starts from its seeds (tests/fuzz/seeds.txt; the
# game's own files come from the normal build in build/ when it is there)
# and grows in build-fuzz/corpus/<target>/ from run to run.
#
#   scripts/fuzz.sh [seconds per target, default 120] [target...]
#   JOBS=4 scripts/fuzz.sh 600        # four targets at a time
#
# One input may run 20 s before it counts as a hang; targets that need
# another limit have it in tests/fuzz/timeouts.txt.
#
# A failure leaves its input in build-fuzz/artifacts/<target>/. Reproduce it
# with build-fuzz/fuzz_<target> <file>; once fixed, add the file to
# tests/fuzz/seeds/<target>/ so every test run keeps checking it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

SECONDS_PER_TARGET="${1:-120}"
[ $# -gt 0 ] && shift
JOBS="${JOBS:-1}"
OUT="$ROOT/build-fuzz"
SEED_BUILD="${SEED_BUILD:-$ROOT/build}"
# The targets of the game's own files run the headless program on the data
# set of the normal build (build-fuzz renders none).
export TK_DATA_BUILD="${TK_DATA_BUILD:-$SEED_BUILD}"

scripts/deps.sh --fuzz

FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTK_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" "${LAUNCHER[@]}" >/dev/null
cmake --build "$OUT" --target fuzz_targets -j "${BUILD_JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for src in tests/fuzz/*_fuzz.cpp; do
    name="$(basename "$src" _fuzz.cpp)"
    TARGETS+=("$name")
  done
fi

# Each target's seeds, copied into one folder (names made unique).
collect_seeds() {
  local target="$1" dir="$OUT/seeds/$1" n=0
  rm -rf "$dir"
  mkdir -p "$dir"
  while read -r name root endings; do
    [ "$name" = "$target" ] || continue
    root="${root/\$src/$ROOT}"
    root="${root/\$build/$SEED_BUILD}"
    local files=()
    if [ -f "$root" ]; then
      files=("$root")
    elif [ -d "$root" ]; then
      local find_args=()
      for ending in $endings; do
        [ ${#find_args[@]} -gt 0 ] && find_args+=(-o)
        find_args+=(-iname "*$ending")
      done
      if [ ${#find_args[@]} -gt 0 ]; then
        mapfile -t files < <(find "$root" -type f \( "${find_args[@]}" \) | sort)
      else
        mapfile -t files < <(find "$root" -type f | sort)
      fi
    fi
    for file in "${files[@]}"; do
      n=$((n + 1))
      cp "$file" "$dir/$n-$(basename "$file")"
    done
  done < <(grep -v '^[[:space:]]*#' tests/fuzz/seeds.txt | grep -v '^[[:space:]]*$')
}

# The per-input limit of a target (tests/fuzz/timeouts.txt), else 20 s.
input_timeout() {
  local target="$1" name seconds
  while read -r name seconds; do
    [ "$name" = "$target" ] && { echo "$seconds"; return; }
  done < <(grep -v '^[[:space:]]*#' tests/fuzz/timeouts.txt | grep -v '^[[:space:]]*$')
  echo 20
}

run_target() {
  local target="$1"
  local corpus="$OUT/corpus/$target" artifacts="$OUT/artifacts/$target/" log="$OUT/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$OUT/logs"
  collect_seeds "$target"
  local dict=()
  [ -f "tests/fuzz/dict/$target.dict" ] && dict=(-dict="tests/fuzz/dict/$target.dict")
  if ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
     LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/fuzz/lsan.supp}" \
     "$OUT/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout="$(input_timeout "$target")" -rss_limit_mb=4096 \
       -artifact_prefix="$artifacts" -print_final_stats=1 "${dict[@]}" "$corpus" "$OUT/seeds/$target" \
       >"$log" 2>&1; then
    local runs
    runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
    echo "ok     $target ($runs runs, $((runs / SECONDS_PER_TARGET)) a second)"
  else
    echo "FAILED $target: see $log and $artifacts"
    return 1
  fi
}

failed=0
running=0
for target in "${TARGETS[@]}"; do
  [ -x "$OUT/fuzz_$target" ] || { echo "no fuzz target '$target'"; failed=1; continue; }
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
