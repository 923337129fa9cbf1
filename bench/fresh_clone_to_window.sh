#!/usr/bin/env bash
# A newcomer's first start: clones this checkout into a fresh folder, runs
# scripts/play.sh there under Xvfb with a private home, and prints the
# seconds from the clone to the game's window, the build steps it took, and
# what the compiler cache gave (hits come from earlier builds of any
# checkout; CCACHE_DIR=$(mktemp -d) measures a machine without a cache).
#   bench/fresh_clone_to_window.sh [folder]    (default: a new temporary one)
# JOBS, BENCH_DISPLAY (default :99) as for the other game benchmarks.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
clone="${1:-$(mktemp -d)/palmstead}"
display="${BENCH_DISPLAY:-:99}"
work="$(mktemp -d)"
home="$work/home"
mkdir -p "$home"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
play_pid=""
finish() {
  # The game ends before its display goes, or it would report the lost
  # connection as an error.
  if [[ -n "$play_pid" ]]; then
    kill "$play_pid" 2>/dev/null || true
    wait "$play_pid" 2>/dev/null || true
  fi
  kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT
sleep 1

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
git clone -q "$source_dir" "$clone"
(cd "$clone" && DISPLAY=$display XDG_DATA_HOME=$home TMPDIR=$home CCACHE_STATSLOG=$work/ccache.stats \
  exec scripts/play.sh >"$work/play.out" 2>&1) &
play_pid=$!
until DISPLAY=$display xdotool search --name Palmstead >/dev/null 2>&1; do
  if ! kill -0 "$play_pid" 2>/dev/null; then
    echo "play.sh ended before a window came; its output: $work/play.out" >&2
    exit 1
  fi
  sleep 1
done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "clone to window: %.0f s\n", e - s }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
steps=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/play.out" | tail -1 || true)
compiles=$(cut -f4 "$clone/build/.ninja_log" | grep -c '\.o$' || true)
echo "build steps: $steps, of them compiles: $compiles"
if [[ -s "$work/ccache.stats" ]]; then
  CCACHE_STATSLOG="$work/ccache.stats" ccache --show-log-stats | grep -E "Cacheable|Hits|Misses" || true
fi
