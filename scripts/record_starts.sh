#!/usr/bin/env bash
# Plays the whole campaign with the automatic player (one draw of chance,
# TK_CAMPAIGN_SEED, 1 unless set) and writes each day's start as it began
# it into tests/game/starts/ (day-02.txt to the last day): the roads put on
# a later day start from these. A run that won every day replaces the whole
# set; a run that lost a day ends there, and replaces only the starts it
# reached (up to the lost day's own, which it began as every other): the
# later days keep their older starts, and the script fails. Takes as long as
# a whole run (half an hour to an hour); JOBS=n limits the build to n cores.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-2}" scripts/build.sh test_game_Campaign_test
out=tests/game/starts
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
TK_CAMPAIGN_RECORD="$work" TK_CAMPAIGN_LEVELS="${TK_CAMPAIGN_LEVELS:-all}" TK_CAMPAIGN_SEED="${TK_CAMPAIGN_SEED:-1}" \
  build/test_game_Campaign_test --gtest_filter=CampaignTest.ANewPlayerWinsEveryLevelInTimeByClicksAlone || status=$?
mkdir -p "$out"
recorded="$(find "$work" -maxdepth 1 -name 'day-*.txt' | wc -l)"
if [ "$status" = 0 ]; then
  rm -f "$out"/day-*.txt
fi
if [ "$recorded" -gt 0 ]; then
  mv "$work"/day-*.txt "$out"/
fi
if [ "$status" != 0 ]; then
  echo "the run did not win every day: replaced the $recorded starts it reached, kept the later ones" >&2
  exit "$status"
fi
echo "wrote $(ls "$out"/day-*.txt | wc -l) starts into $out ($(du -sh "$out" | cut -f1))"
