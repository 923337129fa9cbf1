#!/usr/bin/env bash
# Opens a day's start recorded from play in the real game: writes a new
# player's profile standing on the day into a private folder (build/open_start)
# and starts build/Palmstead there; Play on the menu opens the map on the day.
#
#   scripts/open_start.sh NN [game arguments]     tests/game/starts/day-NN.txt
#   scripts/open_start.sh FILE [game arguments]   any start file of that form
#
# The folder (printed) is kept, with the game's settings and logs beside the
# profile. OPEN_START_HOME=<folder> names it instead (new or empty);
# OPEN_START_ONLY=1 writes the profile and does not start the game.
# JOBS=n limits the build (2 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: scripts/open_start.sh NN|FILE [game arguments]" >&2
  exit 2
fi
what="$1"
shift
if [[ "$what" =~ ^[0-9]+$ ]]; then
  file="$PWD/tests/game/starts/$(printf 'day-%02d.txt' "$((10#$what))")"
else
  file="$(realpath -- "$what")"
fi
if [ ! -f "$file" ]; then
  echo "no start file $file (scripts/record_starts.sh records them)" >&2
  exit 1
fi
JOBS="${JOBS:-2}" scripts/build.sh open_start Palmstead >/dev/null
home="${OPEN_START_HOME:-$(mktemp -d "${TMPDIR:-/tmp}/palmstead-start-XXXXXX")}"
mkdir -p "$home"
home="$(realpath -- "$home")"
build/open_start "$file" "$home/data"
mkdir -p "$home/config" "$home/state"
echo "the game's folders: XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state"
if [ -n "${OPEN_START_ONLY:-}" ]; then
  exit 0
fi
cd build
XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" exec ./Palmstead "$@"
