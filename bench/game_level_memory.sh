#!/usr/bin/env bash
# Resident memory of the real game on a virtual display (Xvfb, so Mesa's
# software renderer) at the first menu, in level 1 and back at the menu,
# driven by clicks as a new player plays it.
#
#   bench/game_level_memory.sh [visits]
#       A new player (named by typing) presses Play, skips the opening
#       cutscene and starts level 1; its resident memory is read in the
#       level, then Escape and the pause panel's menu button (and yes) lead
#       back to the menu, where it is read again. `visits` (2) levels are
#       played this way, the later ones through the menu's Play. Screenshots
#       of every step go to $SHOTS (a temporary folder, removed unless set).
#       With MAPS=1 the largest resident mappings follow each reading
#       (heap, anonymous ones, libraries), to tell what holds the memory;
#       HOLD=seconds keeps the game on the menu that long at the end, with
#       its process id printed, for a debugger to look inside. CPU=seconds
#       also reads the cores the game uses in the level over that time.
#
#   LEVEL=n bench/game_level_memory.sh [visits]
#       The same with a late level: the game starts with its cheat keys on,
#       and on level 1's start panel the next-level key (X) is pressed until
#       level n's start panel shows; its day is started and read as above.
#       The farm is the first day's, as a player who won the days before
#       finds it stored; the level's own goal, night, thieves and shop come
#       with it. One visit: the key moved the player's progress on, so a
#       second Play would not start at level 1.
#
# BUILD (build) names the build folder, BENCH_DISPLAY (:97) the display.
# The clicks are points of a 1024x768 window.
# The aims: a level under 220 MB; back at the menu within 10% of the first
# menu's memory.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/game_bench_lib.sh
source bench/game_bench_lib.sh

visits=${1:-2}
target=${LEVEL:-1}
game_args=""
if ((target > 1)); then
  game_args="use_cheats"
  visits=1
fi
build=${BUILD:-build}
display=${BENCH_DISPLAY:-:97}
home=$(mktemp -d)
shots=${SHOTS:-$home/shots}
mkdir -p "$shots"
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  # The game writes its settings and log as it quits: the folder goes after.
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "${SHOTS:-}" ]] || rm -rf "$home"
  [[ -z "${SHOTS:-}" ]] || rm -rf "$home/Palmstead"
}
trap cleanup EXIT

start_xvfb

# The largest resident mappings, in MB, when MAPS is set.
mappings() {
  [[ -n "${MAPS:-}" ]] || return 0
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] >= 1024) printf "    %6.1f MB %s\n", rss[n] / 1024, n }' "/proc/$1/smaps" | sort -rn | head -8
}
click() {
  DISPLAY=$display xdotool mousemove "$1" "$2"
  sleep 0.2
  DISPLAY=$display xdotool click 1
  sleep "${3:-1.5}"
}
shot() {
  import -display "$display" -window root "$shots/$1.png" 2>/dev/null || true
}
alive() {
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended" >&2; exit 1; }
}

start_game
# Each step waits for the line the game logs when it is done (a phase or a
# level state ready), so a loaded machine gets the time it needs; only the
# fades and the heap's trim (30 frames after a phase change) get fixed time.
sleep 1
alive
shot 01-new-player
click 512 414 0.5
DISPLAY=$display xdotool type --delay 80 "Bench"
sleep 0.5
click 512 503 3
shot 02-menu
menu_first=$(resident_mb "$game_pid")
echo "first menu: ${menu_first} MB"
mappings "$game_pid"

for visit in $(seq 1 "$visits"); do
  alive
  # The opening cutscene comes while level 1 is not won.
  act_and_wait "Phase ready: cutscene" 1 click 842 189 0
  shot "03-after-play-$visit"
  act_and_wait "Level 1: start panel" 1 click 893 68 0
  shot "04-start-panel-$visit"
  for n in $(seq 2 "$target"); do
    act_and_wait "Level $n: start panel" 0.5 env DISPLAY="$display" xdotool key x
  done
  ((target > 1)) && shot "04-start-panel-$target-$visit"
  act_and_wait "Level $target: play" 3 click 512 580 0
  shot "05-level-$visit"
  alive
  level=$(resident_mb "$game_pid")
  echo "level ${target}: ${level} MB"
  if [[ -n "${CPU:-}" ]]; then
    echo "level ${target}: $(cores "$game_pid" "$CPU") cores over ${CPU} s"
    shot "05-level-after-$visit"
  fi
  mappings "$game_pid"
  DISPLAY=$display xdotool key Escape
  sleep 1.5
  shot "06-pause-$visit"
  click "${PAUSE_MENU_X:-512}" "${PAUSE_MENU_Y:-384}" 1.5
  shot "07-confirm-$visit"
  act_and_wait "Phase ready: menu" 3 click "${CONFIRM_YES_X:-412}" "${CONFIRM_YES_Y:-446}" 0
  shot "08-menu-$visit"
  alive
  back=$(resident_mb "$game_pid")
  mappings "$game_pid"
  echo "visit $visit: level ${target} ${level} MB, back at the menu ${back} MB" \
    "($(awk -v a="$back" -v b="$menu_first" 'BEGIN { printf "%+.0f%%", (a - b) * 100 / b }') of the first menu)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
if [[ -n "${HOLD:-}" ]]; then
  echo "the game runs as process $game_pid for ${HOLD} s"
  sleep "$HOLD"
fi
