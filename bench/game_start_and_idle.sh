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
#       Medians at the end. Then (with xdotool) a player is named in the
#       new-player window, and the main menu standing still is measured
#       `runs` times more, as the game opens once it has a player.
#   bench/game_start_and_idle.sh cpu <pid> [seconds]
#       The cores a running process uses over `seconds` (15), e.g. the game
#       in a level started by hand, and its resident memory after them.
#
# BUILD (build) names the build folder, BENCH_DISPLAY (:97) the display.
# Only one copy of the game runs per machine: a start that ends at once
# means another copy is running.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/game_bench_lib.sh
source bench/game_bench_lib.sh


median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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

start_xvfb
user="$home/Palmstead"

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
  "menu standing still (behind the new-player window) $(printf '%s\n' "${idles[@]}" | median) cores," \
  "$(printf '%s\n' "${rss[@]}" | median) MB resident"

# With a player, as the game starts every day after the first: the name is
# typed into the new-player window once, as a player would, and from then on
# the game opens on the main menu itself with its buttons and decorations.
if command -v xdotool >/dev/null; then
  start_game
  sleep 2
  DISPLAY=$display xdotool mousemove 510 414 click 1
  sleep 0.3
  DISPLAY=$display xdotool type Bench
  DISPLAY=$display xdotool key Return
  sleep 2
  stop_game
  mains=()
  for run in $(seq 1 "$runs"); do
    start_game
    sleep 2
    main=$(cores "$game_pid" "$seconds")
    stop_game
    echo "run $run with a player: main menu standing still ${main} cores"
    mains+=("$main")
  done
  echo "median with a player: main menu standing still $(printf '%s\n' "${mains[@]}" | median) cores"
else
  echo "no xdotool: the main menu with a player is not measured"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
