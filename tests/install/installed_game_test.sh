#!/usr/bin/env bash
# The game as a player installs it: `cmake --install` into a temporary
# prefix (and once staged with DESTDIR), the desktop files checked with the
# freedesktop validators, then the installed game started headless from its
# menu entry's Exec line, from another folder, with the installed tree made
# read-only, until its log says the main menu is up. The tree must come out
# unchanged, the engine must be the installed one, and what the game wrote
# must be in the user's folders. The version must agree everywhere it is
# said, `--strip` must strip, and last the uninstaller the install leaves
# must remove everything, after several installs into one prefix, keeping
# only what was there before.
#
#   installed_game_test.sh <build folder> <application id> <command name>
#
# Exits 77 (skipped) when a validator is missing, unless CI=true.
set -euo pipefail

build=$(cd "$1" && pwd)
app_id=$2
command_name=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    [[ ${CI:-} == true ]] && fail "$tool is missing (scripts/deps.sh installs it)"
    echo "SKIP: $tool is missing (scripts/deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/palmstead-install.XXXXXX")
game_pid=""
cleanup() {
  if [[ -n $game_pid ]]; then
    stop_game KILL
  fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# On its own time-out CTest ends this script with what it started.
stop_game() { # signal
  kill "-$1" "$game_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

install_game() { # prefix [DESTDIR [more cmake --install options]]
  if ! DESTDIR=${2:-} cmake --install "$build" --prefix "$1" --component game "${@:3}" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install into $1 failed"
  fi
}

# ---- staged: everything under DESTDIR, the entry naming the final place
staged_prefix=$work/opt/palmstead
install_game "$staged_prefix" "$work/stage"
[[ ! -e $work/opt ]] || fail "the staged install wrote outside DESTDIR"
staged_entry=$work/stage$staged_prefix/share/applications/$app_id.desktop
[[ -f $staged_entry ]] || fail "no staged menu entry $staged_entry"
grep -qxF "Exec=$staged_prefix/bin/$command_name" "$staged_entry" ||
  fail "the staged entry does not start $staged_prefix/bin/$command_name: $(grep '^Exec=' "$staged_entry")"

# ---- installed: a prefix with a space in it, so the Exec line is quoted;
# another program's menu entry is there before
prefix="$work/my games/palmstead"
mkdir -p "$prefix/share/applications"
echo "theirs" >"$prefix/share/applications/other.desktop"
install_game "$prefix"
entry=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
game_dir=$(dirname "$(readlink -f "$prefix/bin/$command_name")")
for file in "$entry" "$metainfo" "$game_dir/Palmstead" "$game_dir/libTallowKiln.so" "$game_dir/Data/data.arf" \
            "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"; do
  [[ -f $file ]] || fail "not installed: $file"
done
[[ $game_dir == "$prefix"/* ]] || fail "$prefix/bin/$command_name leads out of the prefix, to $game_dir"
for file in "$prefix/share/man/man6/$command_name.6" "$prefix/share/doc/$command_name/LICENSE" \
            "$prefix/share/doc/$command_name/LICENSE.data" "$game_dir/uninstall"; do
  [[ -f $file ]] || fail "not installed: $file"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$prefix/share/doc/$command_name/LICENSE" || fail "the GPL text is not installed"
grep -q "Attribution-ShareAlike 4.0" "$prefix/share/doc/$command_name/LICENSE.data" || fail "the CC BY-SA text is not installed"
for size in 16 32 48 64 128 256; do
  picture=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ -f $picture ]] || fail "not installed: $picture"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  got=$(od -An -tu1 -j16 -N8 "$picture" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [[ $got == "${size}x$size" ]] || fail "$picture is $got"
done

# Clean: not a hint or a pedantic note either.
notes=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry: $notes"
[[ -z $notes ]] || fail "desktop-file-validate notes on $entry: $notes"
notes=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli rejects $metainfo: $notes"
! grep -q '^[EWIP]:' <<<"$notes" || fail "appstreamcli notes on $metainfo: $notes"
# The tree as a whole: the metainfo's launchable names the installed entry.
notes=$(appstreamcli validate-tree --pedantic --no-net "$prefix" 2>&1) || fail "appstreamcli rejects the tree $prefix: $notes"
! grep -q '^[EWIP]:' <<<"$notes" || fail "appstreamcli notes on the tree $prefix: $notes"

# One version: what the program says, the newest release of the metainfo and
# the manual page's.
said=$(env -u DISPLAY "$prefix/bin/$command_name" --version)
said=${said%%$'\n'*}
version=${said#Palmstead }
[[ $said == "Palmstead $version" && -n $version ]] || fail "--version says: $said"
released=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $released == "$version" ]] || fail "the metainfo's newest release is $released, the program's version $version"
grep -q "^\.TH PALMSTEAD 6 \"[0-9-]*\" \"Palmstead $version\"" "$prefix/share/man/man6/$command_name.6" ||
  fail "the manual page names another version: $(grep '^\.TH' "$prefix/share/man/man6/$command_name.6")"
grep -qxF "Icon=$app_id" "$entry" || fail "the entry names another icon: $(grep '^Icon=' "$entry")"

# ---- started from the entry, the tree read-only
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@ %l\n' | sort); }
before=$(snapshot)

# The Exec value: string escapes undone (only "\\" is written), then split
# as the format says, which is the shell's double-quote rule, and "%%" read
# as "%".
exec_value=$(sed -n 's/^Exec=//p' "$entry")
exec_value=${exec_value//\\\\/\\}
eval "argv=($exec_value)"
argv=("${argv[@]//%%/%}")
[[ ${argv[0]} == "$prefix/bin/$command_name" ]] || fail "the Exec line starts ${argv[0]}"

home=$work/home
elsewhere=$work/elsewhere
mkdir -p "$home/data" "$home/state" "$home/tmp" "$elsewhere"
(
  cd "$elsewhere"
  exec env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" TMPDIR="$home/tmp" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "${argv[@]}" >"$work/game.out" 2>&1
) &
game_pid=$!

log_text() {
  local f
  for f in "$home"/data/*/*.log; do
    [[ -f $f ]] || continue
    if head -c2 "$f" | od -An -tx1 | grep -q "ff fe"; then iconv -f UTF-16 -t UTF-8 "$f"; else cat "$f"; fi
  done
}

# A loaded machine (the suite runs four tests at once, perhaps sanitized)
# starts slowly.
ready=""
deadline=$((SECONDS + 120))
while ((SECONDS < deadline)); do
  if log_text 2>/dev/null | grep -aq "Phase ready: menu"; then
    ready=yes
    break
  fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $ready ]]; then
  echo "--- the game's output" >&2; cat "$work/game.out" >&2
  echo "--- its log" >&2; log_text >&2 || true
  fail "the installed game did not reach its main menu"
fi

# The program runs on the installed engine, not on one of the build's.
engine=$(grep -o '/.*/libTallowKiln\.so$' "/proc/$game_pid/maps" | head -1)
[[ $engine == "$game_dir/libTallowKiln.so" ]] || fail "the installed program runs on the engine at $engine"
stop_game TERM

[[ "$(snapshot)" == "$before" ]] || fail "the game changed its installed tree: $(diff <(echo "$before") <(snapshot))"
[[ -z "$(ls -A "$elsewhere")" ]] || fail "the game wrote into its working folder: $(ls -A "$elsewhere")"
ls "$home"/tmp/TallowKiln_*.log >/dev/null 2>&1 || fail "no start-up log in TMPDIR"
chmod -R u+w "$prefix"

# ---- stripped when asked: the debugging data of the build is gone
has_debug_data() { readelf -S "$1" | grep -q '\.debug_info'; }
had_debug_data=""
has_debug_data "$game_dir/Palmstead" && had_debug_data=yes
install_game "$prefix" "" --strip
if [[ -n $had_debug_data ]]; then
  for file in "$game_dir/Palmstead" "$game_dir/libTallowKiln.so"; do
    ! has_debug_data "$file" || fail "--strip left the debugging data in $file"
  done
fi

# ---- uninstalled after several installs (the last one stripped; a staged
# one between): the uninstaller removes every file and the folders the
# installs made, and keeps what was there before.
"$game_dir/uninstall" >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . | sort | tr '\n' ' ')
[[ $left == ". ./share ./share/applications ./share/applications/other.desktop " ]] ||
  fail "the uninstaller leaves: $left"
staged_game_dir=$(dirname "$(readlink -f "$work/stage$staged_prefix/bin/$command_name")")
"$staged_game_dir/uninstall" >"$work/uninstall.log" 2>&1 ||
  fail "the staged uninstaller failed: $(cat "$work/uninstall.log")"
[[ ! -e $work/stage$staged_prefix ]] || fail "the staged uninstaller leaves: $(find "$work/stage$staged_prefix")"
echo "PASS: installed into \"$prefix\", validated, started to the main menu"
