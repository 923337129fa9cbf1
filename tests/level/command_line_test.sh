#!/usr/bin/env bash
# The program's words through the real program: --version and --help print
# and end with 0, a refused line ends with 2 and the usage on standard error.
# None of them may open a window, take the one-copy lock or write a file: the
# program runs with a display that does not exist and empty home, data and
# temporary folders, which must stay empty.
#
#   command_line_test.sh <program> <version>
set -euo pipefail

program=$1
version=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/palmstead-words.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data" "$work/state" "$work/tmp"

run() { # expected status, words...
  local expected=$1 status=0
  shift
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    TMPDIR="$work/tmp" DISPLAY=:999 SDL_VIDEODRIVER=x11 \
    timeout 30 "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
  [[ $status == "$expected" ]] ||
    fail "'$*' ended with $status, not $expected; it wrote: $(cat "$work/out" "$work/err")"
  local written
  written=$(find "$work/home" "$work/data" "$work/state" "$work/tmp" -mindepth 1)
  [[ -z $written ]] || fail "'$*' wrote files: $written"
}

run 0 --version
[[ $(head -1 "$work/out") == "Palmstead $version" ]] || fail "--version says: $(head -1 "$work/out")"
[[ ! -s $work/err ]] || fail "--version wrote to standard error: $(cat "$work/err")"

for words in --help -h; do
  run 0 $words
  for expected in "Usage: Palmstead" use_cheats "cutscene <number> [stage]" --version --help; do
    grep -qF -- "$expected" "$work/out" || fail "$words does not say '$expected': $(cat "$work/out")"
  done
  [[ ! -s $work/err ]] || fail "$words wrote to standard error: $(cat "$work/err")"
done

# Refused: a mistyped word, the cutscene test without its number, a print
# request with more words, an empty word.
refused=("bogus" "use_cheats x" "cutscene" "cutscene 3 2 1" "--version x" "-v")
for words in "${refused[@]}"; do
  # shellcheck disable=SC2086
  run 2 $words
  [[ ! -s $work/out ]] || fail "'$words' wrote to standard output: $(cat "$work/out")"
  grep -qF "Usage: Palmstead" "$work/err" || fail "'$words' did not show the usage: $(cat "$work/err")"
done
run 2 ""
grep -qF "unknown word ''" "$work/err" || fail "an empty word is not named: $(cat "$work/err")"
run 2 bogus
grep -qF "Palmstead: unknown word 'bogus'" "$work/err" || fail "the refused word is not named: $(cat "$work/err")"
echo "PASS: --version, --help and refusals end before the game starts"
