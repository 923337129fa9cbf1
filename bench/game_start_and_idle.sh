#!/usr/bin/env bash
# Start-up times and CPU use of the real game on a virtual display (Xvfb, so
# Mesa's software renderer), with its own home folder.
#
#   bench/game_start_and_idle.sh [runs] [seconds]
#       A first run makes the user folder and is not counted; then the logo
#       pictures are switched off and the game is started `runs` times (3):
#       each time the milliseconds from the process start to the first frame
#       and to the main menu (from the game's log), then the cores used by
#       the menu standing still over `seconds` (15) and its resident memory.
#       Medians at the end.
#   bench/game_start_and_idle.sh cpu <pid> [seconds]
#       The cores a running process uses over `seconds` (15), e.g. the game
#       in a level started by hand, and its resident memory after them.
#
# BUILD (build) names the build folder, BENCH_DISPLAY (:97) the display.
# Only one copy of the game runs per machine: a start that ends at once
# means another copy is running.
set -euo pipefail
cd "$(dirname "$0")/.."

ticks=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks.
cpu_ticks() {
  # The command name may hold spaces: count fields after its closing ")".
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Cores used by the process over the seconds.
cores() {
  local pid=$1 seconds=$2 t0 t1 w0 w1
  t0=$(cpu_ticks "$pid"); w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid"); w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$ticks" 'BEGIN { printf "%.3f", (b - a) / hz / (e - s) }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Resident memory of a process, in MB.
resident_mb() {
  awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"
}

if [[ "${1:-}" == cpu ]]; then
  echo "cores: $(cores "$2" "${3:-15}"), resident memory: $(resident_mb "$2") MB"
  exit 0
fi

runs=${1:-3}
seconds=${2:-15}
build=${BUILD:-build}
display=${BENCH_DISPLAY:-:97}
home=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

user="$home/Palmstead"

# The game's logs as UTF-8.
log_text() {
  for f in "$user"/*.log; do
    [[ -f "$f" ]] || continue
    if head -c2 "$f" | od -An -tx1 | grep -q "ff fe"; then iconv -f UTF-16 -t UTF-8 "$f"; else cat "$f"; fi
  done
}

# Starts the game and waits until its log names the main menu. A start that
# ends at once met another copy: it is tried again for up to ten minutes.
start_game() {
  local tries=0
  while :; do
    rm -f "$user"/*.log
    (cd "$build" && DISPLAY=$display XDG_DATA_HOME=$home TMPDIR=$home exec ./Palmstead >/dev/null 2>&1) &
    game_pid=$!
    sleep 1
    kill -0 "$game_pid" 2>/dev/null && break
    tries=$((tries + 1))
    if ((tries > 120)); then
      echo "another copy of the game kept running" >&2
      exit 1
    fi
    sleep 4
  done
  for _ in $(seq 1 600); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      echo "the game ended before its main menu" >&2
      exit 1
    fi
    if log_text 2>/dev/null | grep -aq "Main menu"; then
      return
    fi
    sleep 0.1
  done
  echo "no main menu after a minute" >&2
  exit 1
}

stop_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

# The first run makes the user folder (settings, profiles).
start_game
stop_game

# No logo pictures from here on.
config="$user/config.ini"
{ printf '\xff\xfe'; iconv -f UTF-16 -t UTF-8 "$config" | sed 's/^show_logo=.*/show_logo="0"/' | iconv -f UTF-8 -t UTF-16LE; } >"$config.new"
mv "$config.new" "$config"

firsts=(); menus=(); idles=(); rss=()
for run in $(seq 1 "$runs"); do
  start_game
  text=$(log_text)
  first=$(grep -ao 'First frame [0-9]*' <<<"$text" | awk '{ print $3 }' | tail -1)
  menu=$(grep -ao 'Main menu [0-9]*' <<<"$text" | awk '{ print $3 }' | tail -1)
  sleep 2
  idle=$(cores "$game_pid" "$seconds")
  mb=$(resident_mb "$game_pid")
  stop_game
  echo "run $run: first frame ${first} ms, main menu ${menu} ms, menu standing still ${idle} cores, ${mb} MB resident"
  firsts+=("$first"); menus+=("$menu"); idles+=("$idle"); rss+=("$mb")
done
echo "median: first frame $(printf '%s\n' "${firsts[@]}" | median) ms," \
  "main menu $(printf '%s\n' "${menus[@]}" | median) ms," \
  "menu standing still $(printf '%s\n' "${idles[@]}" | median) cores," \
  "$(printf '%s\n' "${rss[@]}" | median) MB resident"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
