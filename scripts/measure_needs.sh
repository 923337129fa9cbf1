#!/usr/bin/env bash
# Plays each day of a range (31-50 unless FIRST and LAST say otherwise)
# from its played start, once by the full automatic player and once by
# each restricted one (barred from the helper and the upgrades, from the
# storage, from a second copy of a factory; BARS to choose), and adds each
# day's result to a results file for campaigncurve --results:
#
#   scripts/measure_needs.sh [results file]       # build/needs.tsv unless given
#   build/campaigncurve --check --results build/needs.tsv data/config/Game
#
# Each day is a run of its own (a restricted player's lost day ends its
# run), PARALLEL=n runs n at a time (2 unless set); BARS lists the players
# by their TK_CAMPAIGN_BARRED word (0 the full player). A day takes up to its
# clock, 0.1-0.3 s of the machine a second of the day: the range 31-50 by
# the four players about an hour and a half on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
results="${1:-build/needs.tsv}"
first="${FIRST:-31}"
last="${LAST:-50}"
bars="${BARS:-0 helper storage factories}"
# CAMPAIGN_TEST=<program> plays with a copy of the test program instead of
# building it (a measurement that runs while the tree is changed).
if [ -z "${CAMPAIGN_TEST:-}" ]; then
  JOBS="${JOBS:-2}" scripts/build.sh test_game_Campaign_test
fi
export CAMPAIGN_TEST="${CAMPAIGN_TEST:-build/test_game_Campaign_test}"
mkdir -p "$(dirname "$results")"
: >"$results"
# Each run's output stays beside the results, for a day that went wrong.
logs="$results.logs"
rm -rf "$logs"
mkdir -p "$logs"
for day in $(seq "$first" "$last"); do
  for bar in $bars; do
    echo "$day $bar"
  done
done | xargs -P "${PARALLEL:-2}" -n 2 sh -c '
  results="$1" logs="$2" day="$3" bar="$4"
  TK_CAMPAIGN_RESULTS="$results" TK_CAMPAIGN_BARRED="$bar" TK_CAMPAIGN_FROM="$day" TK_CAMPAIGN_LEVELS="$day" \
    "$CAMPAIGN_TEST" --gtest_filter=CampaignTest.ANewPlayerWinsEveryLevelInTimeByClicksAlone \
    >"$logs/day-$day-$bar.log" 2>&1 || true
  grep -h "^level " "$logs/day-$day-$bar.log" | sed "s/^/barred $bar: /"
' measure "$results" "$logs"
sort -n -o "$results" "$results"
echo "wrote $(wc -l <"$results") results into $results (the runs' output in $logs)"
# A run that ended before its day's result (a failure to start, a road that
# broke) leaves no line: said here, so that the count is not taken as whole.
for day in $(seq "$first" "$last"); do
  for bar in $bars; do
    name="$bar"
    [ "$bar" = 0 ] && name=none
    grep -q "^$day"$'\t'"$name"$'\t' "$results" || echo "no result for day $day barred $bar: see $logs/day-$day-$bar.log"
  done
done
