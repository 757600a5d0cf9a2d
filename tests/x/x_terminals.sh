#!/usr/bin/env bash
# Both programs in real X terminals (xterm, urxvt, st), each under its own
# Xvfb, ended in every way a user ends them: by their own quit key (Z and
# Enter, N), by Ctrl+C and a key, by a failure report and a key, by
# SIGTERM. Before the program and after its end a probe in the same
# terminal (tests/x/terminal_probe.cpp) asks the terminal for its state:
# the cursor's style and colour, the cursor-key and keypad modes, whether
# the cursor shows; every answer after the end must equal the one before.
# Where no question reaches the state, screenshots do: urxvt's blinking
# heading changes between shots, the cursor cell stands out from its
# neighbours on a light background, and after an end the terminal's own
# cursor looks as it did before.
#
#   tests/x/x_terminals.sh BUILD_DIR WORK_DIR
#
# Prints a line per failed check and a last line "N passed, M failed".
# Exit status 0 when all passed, 1 when one failed, 77 when no X server
# could start (the reason is printed).
set -uo pipefail
BUILD=$(cd "$1" && pwd) || exit 2
WORK=$2
SUBEDIT=$BUILD/editor/SUBEDIT
FREQGEN=$BUILD/frequency/FREQGEN
PROBE=$BUILD/tests/terminal_probe
DEMO_DATA=$BUILD/tools/make_demo_data
rm -rf "$WORK"
mkdir -p "$WORK"

for tool in Xvfb xdotool xwininfo import xterm urxvt stterm; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

# Starts an Xvfb on a free display (it picks the number itself) and prints
# the number; its process id goes to $1.
start_x() {
  local pidfile=$1 fifo number=""
  fifo=$(mktemp -u "$WORK/displayfd.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 800x480x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  echo $! >"$pidfile"
  read -r -t 10 number <"$fifo"
  rm -f "$fifo"
  echo "$number"
}

# Waits until the command succeeds, or $1 tenths of a second have passed.
wait_for() {
  local tenths=$1
  shift
  while ((tenths-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The program started by the terminal's shell: the child of the shell
# that is not the probe.
program_pid() {
  local shell_pid child
  shell_pid=$(cat "$1/shell.pid" 2>/dev/null) || return 1
  for child in $(cat "/proc/$shell_pid/task/$shell_pid/children" 2>/dev/null); do
    [ "$(cat "/proc/$child/comm" 2>/dev/null)" = "$2" ] && echo "$child" && return 0
  done
  return 1
}

# The program has drawn its screen and waits: it wrote something, and
# nothing more for a third of a second.
settled() {
  local pid=$1 before after
  before=$(awk '/^wchar/ {print $2}' "/proc/$pid/io" 2>/dev/null) || return 1
  sleep 0.3
  after=$(awk '/^wchar/ {print $2}' "/proc/$pid/io" 2>/dev/null) || return 1
  [ "$before" -gt 0 ] && [ "$before" = "$after" ]
}

written() { [ "$(awk '/^wchar/ {print $2}' "/proc/$1/io" 2>/dev/null)" -gt 0 ] 2>/dev/null; }

alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
gone() { ! alive "$1"; }

# The terminal's command line, with a light background where asked.
terminal_command() {
  local term=$1 light=$2 colours=()
  [ "$light" = light ] && colours=(-fg black -bg white)
  case $term in
    xterm) echo xterm -geometry 80x25 "${colours[@]}" ;;
    urxvt) echo urxvt +sb -geometry 80x25 "${colours[@]}" ;;
    st) echo stterm -g 80x25 ;;
  esac
}

# Sends keys to the terminal window under the pointer.
keys() { DISPLAY=:$X xdotool mousemove 200 150 key --delay 40 "$@" >/dev/null 2>&1; }

# Runs a program in a fresh terminal up to its first screen. Sets DIR and
# PID; the data files are made first ("fifo": the program's file is a
# FIFO, which it reports as a failure).
start_case() {
  local term=$1 program=$2 data=$3 light=${4:-dark}
  DIR=$WORK/$term-$X-$((++CASES))
  mkdir -p "$DIR"
  "$DEMO_DATA" "$DIR" >/dev/null
  # "held": the shell waits before the program and after the last probe,
  # for the screenshots of the terminal's own cursor.
  [ "${5:-}" = held ] && touch "$DIR/hold"
  if [ "$data" = fifo ]; then
    local file=Randplan.fil
    [ "$program" = FREQGEN ] && file=TPN.fil
    rm -f "$DIR/$file"
    mkfifo "$DIR/$file"
  fi
  local path=$SUBEDIT
  [ "$program" = FREQGEN ] && path=$FREQGEN
  cat >"$DIR/run.sh" <<INNER
cd "$DIR" || exit 1
echo \$\$ >shell.pid
"$PROBE" before.txt
while [ -e hold ] && [ ! -e go ]; do sleep 0.1; done
"$path"
"$PROBE" after.txt
echo done >finished
while [ -e hold ] && [ ! -e close ]; do sleep 0.1; done
INNER
  # shellcheck disable=SC2046
  DISPLAY=:$X $(terminal_command "$term" "$light") -e sh "$DIR/run.sh" >/dev/null 2>&1 &
  TERMINAL_PID=$!
  PID=""
  wait_for 100 test -s "$DIR/before.txt" || return 1
  if [ -e "$DIR/hold" ]; then
    # The pointer on the window gives it the focus: its cursor drawn whole.
    DISPLAY=:$X xdotool mousemove 790 470 sleep 0.1 mousemove 200 150 >/dev/null 2>&1
    sleep 0.3
    DISPLAY=:$X import -window root -depth 8 "$DIR/own-cursor.ppm" 2>/dev/null
    touch "$DIR/go"
  fi
  wait_for 50 program_pid "$DIR" "$program" >/dev/null || return 1
  PID=$(program_pid "$DIR" "$program")
  # A screen that blinks by the program's turns never settles: after a
  # while it is taken as drawn once it has written anything.
  wait_for 5 settled "$PID" || wait_for 20 written "$PID"
}

PASS=0
FAIL=0
CASES=0
check() {
  if [ "$1" = ok ]; then
    PASS=$((PASS + 1))
  else
    FAIL=$((FAIL + 1))
    echo "FAILED: $2"
  fi
}

# After the end: the terminal's shell ran the probe again, and every
# answer equals the one before.
compare_states() {
  local what=$1 field before after
  if ! wait_for 100 test -e "$DIR/finished"; then
    check failed "$what: the program or the probe after it did not end"
    kill "$TERMINAL_PID" 2>/dev/null
    return
  fi
  while read -r field before; do
    [ "$field" = cursor-position ] && continue  # the program moves it, rightly
    # The whole rest of the line: an answer may hold blanks ("2 q").
    after=$(awk -v f="$field" '$1 == f { sub(/^[^ ]+ /, ""); print }' "$DIR/after.txt")
    if [ "$before" = "$after" ]; then
      check ok
    else
      check failed "$what: $field was $before, after the end $after"
    fi
  done <"$DIR/before.txt"
  wait_for 50 gone "$TERMINAL_PID" || kill "$TERMINAL_PID" 2>/dev/null
}

# Keys until the program has ended (the key prompt drops keys typed
# before it has settled).
key_until_end() {
  local tries=30
  while alive "$PID" && ((tries-- > 0)); do
    keys space
    sleep 0.3
  done
}

ends_in() {
  local term=$1
  for program in SUBEDIT FREQGEN; do
    for end in quit break failure sigterm; do
      [ "$program/$end" = FREQGEN/break ] && continue  # Ctrl+C is an ordinary key there
      local data=ok
      [ "$end" = failure ] && data=fifo
      if ! start_case "$term" "$program" "$data"; then
        check failed "$term $program $end: the program did not start"
        kill "$TERMINAL_PID" 2>/dev/null
        continue
      fi
      case $end in
        quit)
          if [ "$program" = SUBEDIT ]; then keys z Return; else keys n; fi
          ;;
        break)
          keys ctrl+c
          key_until_end
          ;;
        failure) key_until_end ;;
        sigterm) kill -TERM "$PID" ;;
      esac
      compare_states "$term $program $end"
    done
  done
}

# The terminal's window on the display: its width and height.
window_size() {
  local geometry
  geometry=$(DISPLAY=:$X xwininfo -root -children | awk '/^ +0x/ && / [0-9]+x[0-9]+\+/ {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$/) { print $i; exit } }')
  local width=${geometry%%x*} height=${geometry#*x}
  echo "$width" "${height%%+*}"
}

# The pixels of one cell (row, column) of the terminal's window: x y w h.
cell_box() {
  local row=$1 col=$2 width height
  read -r width height <<<"$(window_size)"
  # Cells fill the window but for a small border.
  local cw=$(((width - 4) / 80)) ch=$(((height - 4) / 25))
  echo $((2 + (col - 1) * cw)) $((2 + (row - 1) * ch)) "$cw" "$ch"
}

shot_mean() {
  local file=$1 box=$2
  # shellcheck disable=SC2086
  "$PROBE" mean "$file" $box
}

# urxvt draws blinking text as a bright background and blinks nothing:
# the program blinks the dialog's heading itself, so shots of it differ.
blinking_heading() {
  if ! start_case urxvt SUBEDIT ok; then
    check failed "urxvt: SUBEDIT did not start for the blinking check"
    return
  fi
  keys a Return
  sleep 0.8
  local box means=() i
  box="$(cell_box 8 3 | awk '{print $1, $2, $3 * 24, $4}')"
  for i in 1 2 3 4 5 6; do
    DISPLAY=:$X import -window root -depth 8 "$DIR/shot$i.ppm" 2>/dev/null
    means+=("$(shot_mean "$DIR/shot$i.ppm" "$box")")
    sleep 0.12
  done
  local low=999 high=0 m
  for m in "${means[@]}"; do
    ((m < low)) && low=$m
    ((m > high)) && high=$m
  done
  if ((high - low > 3)); then
    check ok
  else
    check failed "urxvt: the blinking heading looks the same in every shot (${means[*]})"
  fi
  keys n
  sleep 0.3
  keys z Return
  compare_states "urxvt SUBEDIT blinking dialog"
}

# On a light background the typed-line cursor (after "? " on row 24)
# stands out from the blank cells beside it, in overwrite mode and after
# Insert in insert mode. (Under Xvfb without a window manager the window
# has no focus, and a terminal's own cursor is drawn hollow.)
cursor_on_light() {
  local term=$1 mode cursor right i shown
  if ! start_case "$term" SUBEDIT ok light; then
    check failed "$term light: SUBEDIT did not start for the cursor check"
    return
  fi
  for mode in overwrite insert; do
    if [ "$mode" = insert ]; then
      keys Insert
      sleep 0.3
    fi
    shown=0
    for i in 1 2 3 4; do
      DISPLAY=:$X import -window root -depth 8 "$DIR/cursor-$mode$i.ppm" 2>/dev/null
      cursor=$(shot_mean "$DIR/cursor-$mode$i.ppm" "$(cell_box 24 79)")
      right=$(shot_mean "$DIR/cursor-$mode$i.ppm" "$(cell_box 24 80)")
      if ((cursor - right > 8 || right - cursor > 8)); then shown=1; fi
      sleep 0.2
    done
    if ((shown == 1)); then
      check ok
    else
      check failed "$term light $mode: the cursor cell looks like its neighbour ($cursor, $right)"
    fi
  done
  keys z Return
  compare_states "$term light SUBEDIT"
}

# After FREQGEN's end (it shows no typed-line cursor), the terminal's own
# cursor looks as it did before, in every shot: its colour and style
# given back (or never touched) where no question can tell.
own_cursor_after_end() {
  local term=$1 light=$2 row col before after i differs=""
  if ! start_case "$term" FREQGEN ok "$light" held; then
    check failed "$term $light: FREQGEN did not start for the cursor check"
    touch "$DIR/close"
    return
  fi
  keys n
  if ! wait_for 100 test -e "$DIR/finished"; then
    check failed "$term $light: FREQGEN did not end for the cursor check"
    touch "$DIR/close"
    return
  fi
  row=$(awk '$1 == "cursor-position" {split($2, p, ";"); print p[1]}' "$DIR/after.txt")
  col=$(awk '$1 == "cursor-position" {split($2, p, ";"); print p[2]}' "$DIR/after.txt")
  # The empty window before the program shows nothing but the cursor in
  # the first cell: what differs from the background there is the cell.
  local width height x0 y0 cw ch
  read -r width height <<<"$(window_size)"
  if ! read -r x0 y0 cw ch < <("$PROBE" box "$DIR/own-cursor.ppm" 2 2 $((width - 4)) $((height - 4))); then
    check failed "$term $light: no cursor seen in the empty window"
    touch "$DIR/close"
    return
  fi
  before=$(shot_mean "$DIR/own-cursor.ppm" "$x0 $y0 $cw $ch")
  local cell="$((x0 + (${col:-1} - 1) * cw)) $((y0 + (${row:-1} - 1) * ch)) $cw $ch"
  for i in 1 2 3 4; do
    DISPLAY=:$X import -window root -depth 8 "$DIR/after$i.ppm" 2>/dev/null
    after=$(shot_mean "$DIR/after$i.ppm" "$cell")
    if ((after - before > 12 || before - after > 12)); then differs+=" $after"; fi
    sleep 0.2
  done
  if [ -z "$differs" ]; then
    check ok
  else
    check failed "$term $light: the cursor after the end looks other than before ($before, after:$differs)"
  fi
  touch "$DIR/close"
  wait_for 50 gone "$TERMINAL_PID" || kill "$TERMINAL_PID" 2>/dev/null
}

# One terminal's checks on a display of its own.
terminal_checks() {
  local term=$1
  X=$(start_x "$WORK/$term.xvfb")
  if [ -z "$X" ]; then
    echo "skipped: Xvfb did not start"
    return 77
  fi
  ends_in "$term"
  case $term in
    urxvt) blinking_heading; cursor_on_light urxvt ;;
    xterm) cursor_on_light xterm ;;
  esac
  own_cursor_after_end "$term" default
  own_cursor_after_end "$term" light
  kill "$(cat "$WORK/$term.xvfb")" 2>/dev/null
  echo "$PASS $FAIL" >"$WORK/$term.counts"
}

status=0
for term in xterm urxvt st; do
  terminal_checks "$term" >"$WORK/$term.out" 2>&1 &
done
wait
passed=0
failed=0
for term in xterm urxvt st; do
  grep -v '^$' "$WORK/$term.out" | sed "s/^/$term: /"
  if grep -q '^skipped:' "$WORK/$term.out"; then
    status=77
    continue
  fi
  read -r p f <"$WORK/$term.counts" || f=1
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "$passed passed, $failed failed"
((failed > 0)) && exit 1
exit "$status"
