#!/usr/bin/env bash
# Plays the whole campaign with the automatic player (one draw of chance,
# TK_CAMPAIGN_SEED, 1 unless set) and writes each day's start as it began
# it into tests/game/starts/ (day-02.txt to the last day): the roads put on
# a later day start from these. The files are replaced only when the run
# won every day. Takes as long as a whole run (half an hour to an hour);
# JOBS=n limits the build to n cores.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-2}" scripts/build.sh test_game_Campaign_test
out=tests/game/starts
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
TK_CAMPAIGN_RECORD="$work" TK_CAMPAIGN_LEVELS="${TK_CAMPAIGN_LEVELS:-all}" TK_CAMPAIGN_SEED="${TK_CAMPAIGN_SEED:-1}" \
  build/test_game_Campaign_test --gtest_filter=CampaignTest.ANewPlayerWinsEveryLevelInTimeByClicksAlone
mkdir -p "$out"
rm -f "$out"/day-*.txt
mv "$work"/day-*.txt "$out"/
echo "wrote $(ls "$out"/day-*.txt | wc -l) starts into $out ($(du -sh "$out" | cut -f1))"
