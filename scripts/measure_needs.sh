#!/usr/bin/env bash
# Plays each day of a range (31-50 unless FIRST and LAST say otherwise)
# from its played start, by the full automatic player and by each
# restricted one (barred from the helper and the upgrades, from the
# storage, from a second copy of a factory, from the guard dog, from the
# night stall), and adds
# each day's result to a results file for campaigncurve --results:
#
#   scripts/measure_needs.sh [results file]       # build/needs.tsv unless given
#   build/campaigncurve --check --results build/needs.tsv data/config/Game
#
# Each day and player is a run of its own (a restricted player's lost day
# ends its run); PARALLEL=n plays n days at a time (2 unless set). A player
# barred from the storage or the second copies plays the day as the full
# player did when the full player used neither (its draws of chance and
# its choices are the same): that day's result is the full player's, not
# played again (ALL=1 plays it anyway). A day takes up to its clock, 0.1-0.3
# s of the machine a second of the day: the range 31-50 some 80 minutes on
# two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
results="${1:-build/needs.tsv}"
first="${FIRST:-31}"
last="${LAST:-50}"
# CAMPAIGN_TEST=<program> plays with a copy of the test program (in the
# build folder, beside its library) instead of building it: a measurement
# that runs while the tree is changed.
if [ -z "${CAMPAIGN_TEST:-}" ]; then
  JOBS="${JOBS:-2}" scripts/build.sh test_game_Campaign_test
fi
export CAMPAIGN_TEST="${CAMPAIGN_TEST:-build/test_game_Campaign_test}"
export ALL="${ALL:-0}"
mkdir -p "$(dirname "$results")"
: >"$results"
# Each run's output stays beside the results, for a day that went wrong.
logs="$results.logs"
rm -rf "$logs"
mkdir -p "$logs"
export results logs

# One day by the player of the TK_CAMPAIGN_BARRED word (0: the full one).
play() {
  local day="$1" bar="$2"
  TK_CAMPAIGN_RESULTS="$results" TK_CAMPAIGN_BARRED="$bar" TK_CAMPAIGN_FROM="$day" TK_CAMPAIGN_LEVELS="$day" \
    "$CAMPAIGN_TEST" --gtest_filter=CampaignTest.ANewPlayerWinsEveryLevelInTimeByClicksAlone \
    >"$logs/day-$day-$bar.log" 2>&1 || true
  grep -h "^level " "$logs/day-$day-$bar.log" | sed "s/^/barred $bar: /" || true
}
# The day by the six players. Every late start holds the dog house and
# the night stall, so the players barred from them sell them as the day
# opens and always play the day again.
day() {
  local day="$1"
  play "$day" 0
  play "$day" helper
  play "$day" dog
  play "$day" stall
  local full="$logs/day-$day-0.log" line
  line="$(grep -m1 "^$day"$'\t'none$'\t' "$results" || true)"
  # "N loads through the storage, M goods made by a second factory"
  if [ "$ALL" = 1 ] || [ -z "$line" ] || grep -q "^ .*[1-9][0-9]* loads through the storage" "$full"; then
    play "$day" storage
  else
    printf '%s\n' "$line" | sed "s/\tnone\t/\tstorage\t/" >>"$results"
  fi
  if [ "$ALL" = 1 ] || [ -z "$line" ] || grep -q "^ .*[1-9][0-9]* goods made by a second factory" "$full"; then
    play "$day" factories
  else
    printf '%s\n' "$line" | sed "s/\tnone\t/\tfactories\t/" >>"$results"
  fi
}
export -f play day
seq "$first" "$last" | xargs -P "${PARALLEL:-2}" -I{} bash -c 'day {}'
sort -n -o "$results" "$results"
echo "wrote $(wc -l <"$results") results into $results (the runs' output in $logs)"
# A run that ended before its day's result (a failure to start, a road that
# broke) leaves no line: said here, so that the count is not taken as whole.
for d in $(seq "$first" "$last"); do
  for name in none helper storage factories dog stall; do
    grep -q "^$d"$'\t'"$name"$'\t' "$results" || echo "no result for day $d by the player barred from $name"
  done
done
