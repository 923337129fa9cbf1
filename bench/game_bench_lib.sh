# What the game benchmarks share: sourced by them, not run. The caller sets
# build, display, home (the private data home) and game_pid="", and may set
# game_args (words for the game's command line).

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

# Resident memory of a process, in MB.
resident_mb() {
  awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"
}

# Starts Xvfb on the display; the caller kills $xvfb_pid at its end.
start_xvfb() {
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
}

# The game's logs as UTF-8.
log_text() {
  for f in "$home"/Palmstead/*.log; do
    [[ -f "$f" ]] || continue
    if head -c2 "$f" | od -An -tx1 | grep -q "ff fe"; then iconv -f UTF-16 -t UTF-8 "$f"; else cat "$f"; fi
  done
}

# Starts the game and waits until its log names the main menu. A start that
# ends at once met another copy: it is tried again for up to ten minutes.
start_game() {
  local tries=0
  while :; do
    rm -f "$home"/Palmstead/*.log
    (cd "$build" && DISPLAY=$display XDG_DATA_HOME=$home TMPDIR=$home exec ./Palmstead ${game_args:-} >/dev/null 2>&1) &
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

# How many lines of the game's logs hold the text.
log_count() {
  log_text 2>/dev/null | grep -acF -- "$1" || true
}

# Runs the command, then waits until the game's logs hold one more line with
# the text than before it (two minutes at most: a loaded machine loads
# slowly), and lets `settle` seconds (1) pass for the fades. The caller's
# alive() ends the benchmark when the game ended meanwhile.
act_and_wait() {
  local text=$1 settle=$2
  shift 2
  local before
  before=$(log_count "$text")
  "$@"
  for _ in $(seq 1 1200); do
    alive
    if (($(log_count "$text") > before)); then
      sleep "$settle"
      return
    fi
    sleep 0.1
  done
  echo "no \"$text\" in the game's log after two minutes" >&2
  exit 1
}
