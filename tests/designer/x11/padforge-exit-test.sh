#!/usr/bin/env bash
# PadForge ends cleanly: a session with the inspector, the script editor and
# a caption editor open, driven through XTest on the display as a user
# drives it (New, the key tool, a click that draws a key, its context menu's
# "Edit caption...", File > Exit, "No" to the save question), ends with exit
# status 0 and no report of the sanitizers. Writes a screenshot of the
# session before the exit into the build folder.
#   padforge-exit-test.sh <build folder> <source folder>
set -uo pipefail
build=$1
source=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/padforge-exit.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  QT_QPA_PLATFORM=xcb "$build/tests/designer/padforge_screenshot" "$build/padforge-exit-failure.png"
  [ -f "$work/err.log" ] && tail -40 "$work/err.log" >&2
  exit 1
}

# Waits for a condition (a command), however loaded the machine.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + ${WAIT_SECONDS:-120}))
  until "$@"; do
    [ "$SECONDS" -gt "$deadline" ] && fail "waited in vain for $what"
    sleep 0.05
  done
}
# The same, answering false instead of failing.
wait_quietly() {
  local deadline=$((SECONDS + ${WAIT_SECONDS:-120}))
  until "$@"; do
    [ "$SECONDS" -gt "$deadline" ] && return 1
    sleep 0.05
  done
}
# The program's shown windows (its menus included), one id a line. This
# xdotool ends at the first X error, so a window destroyed while it looks
# (a splash, a tooltip, a menu closing) cuts its list short: such a search
# is made again (a few times: the waits around it give up in their time).
windows() {
  local out
  for _ in $(seq 1 50); do
    out=$(xdotool search --onlyvisible --pid "$pid" 2>"$work/search.err")
    if ! grep -q "X Error" "$work/search.err"; then
      [ -n "$out" ] && echo "$out"
      return 0
    fi
  done
  echo "$out"
}
shown() { windows | wc -l; }
shown_is() { [ "$(shown)" -eq "$1" ]; }
running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

# PadForge keeps its files beside itself: a copy of its own, with the
# shipped options and defaults.
cp "$build/designer/PadForge" "$build/designer/PadForge.opt" "$build/designer/PadForge.def" "$work/"
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb \
  LSAN_OPTIONS="suppressions=$source/tests/runtime/x11/lsan.supp" \
  "$work/PadForge" >"$work/out.log" 2>"$work/err.log" &
pid=$!

main=""
find_main() {
  main=$(xdotool search --onlyvisible --pid "$pid" --name '^Quillon PadForge$' 2>/dev/null | head -1)
  [ -n "$main" ]
}
wait_for "the main window" find_main
# The splash goes once the main window is shown; keys go to the window
# with the focus.
wait_for "the splash to go" shown_is 1
# The frame's window may be made anew while it starts: it is looked up
# again each time.
focused() { find_main && [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$main" ]; }
wait_for "the main window to have the focus" focused

# Qt takes keys only once it has seen its window get the focus, which the
# display does not tell: the Tools menu is opened, again if need be, until
# it shows, and closed.
# A menu is a window of its own: one more than the frame shows. (The
# menu's window type cannot tell: the toolkit shows a menu again as a
# normal window.)
base=$(shown)
menu_shown() { shown_is $((base + 1)); }
menu_gone() { shown_is "$base"; }
# Presses the keys of a menu until it shows: keys sent while the program
# is busy with a new window may be lost.
open_menu() {
  local keys=$1 what=$2
  for _ in $(seq 1 60); do
    xdotool key "$keys"
    WAIT_SECONDS=2 wait_quietly menu_shown && return 0
  done
  fail "the $what never opened"
}
open_menu alt+t "Tools menu"
# An Escape sent while the menu still opens is lost: sent again until the
# menu goes.
closed=""
for _ in $(seq 1 60); do
  xdotool key Escape
  if WAIT_SECONDS=2 wait_quietly menu_gone; then
    closed=1
    break
  fi
done
[ -n "$closed" ] || fail "the Tools menu never closed"

# New; Tools > Key tool; each menu is waited for, so that its keys reach it.
xdotool key ctrl+n
open_menu alt+t "Tools menu"
xdotool key k
wait_for "the Tools menu to close" menu_gone
# A click in the middle of the new keyboard window (beside the inspector,
# in the frame at its first size) draws a key; its context menu's first
# item is "Edit caption...".
find_main || fail "the main window went"
xdotool mousemove --window "$main" 514 216 click 1
xdotool mousemove --window "$main" 524 226 click 3
wait_for "the context menu" menu_shown
xdotool key Down Return
wait_for "the context menu to close" menu_gone
# Still one window shown: the caption editor opened inside the frame.
QT_QPA_PLATFORM=xcb "$build/tests/designer/padforge_screenshot" "$build/padforge-exit-session.png" ||
  fail "no screenshot"

# File > Exit, and No to the question about the changed keyboard.
open_menu alt+f "File menu"
xdotool key x
question() {
  local w
  for w in $(windows); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && return 0
  done
  return 1
}
wait_for "the save question" question
xdotool key n
wait_for "PadForge to end" ended
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "PadForge ended with status $status"
if grep -q "Sanitizer\|runtime error:" "$work/err.log"; then fail "a sanitizer reported"; fi
[ -s "$work/PadForge.opt" ] || fail "the options were not written at exit"
echo "PadForge ended with status 0"
