#!/usr/bin/env bash
# Starts the real program under Xvfb and ends it with Esc, as a user would.
#   smoke.sh PROGRAM                   bare X server: the window's size, Esc ends the program, the position is saved
#   smoke.sh PROGRAM --window-manager  under openbox, which frames windows as desktops do: the stored position is
#                                      the frame's, three starts leave the file unchanged, a moved window comes back
set -euo pipefail
program=$1
mode=${2:-bare}
work=$(mktemp -d)
# shellcheck source=../lib/desktop.sh
source "$(dirname "$(realpath "$0")")/../lib/desktop.sh"
app_pid=
cleanup() {
  for pid in $app_pid; do kill "$pid" 2>/dev/null || true; done
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && cat "$work/app.log"; exit 1; }

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb
start_desktop "$work" "$mode" || fail "no desktop to start the program on"
settings="$work/config/Voxlinga.ini"
mkdir -p "$work/config"

# Starts the program and sets $window to its main window.
start() {
  "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window '^Voxlinga$' || fail "the window never appeared"
}

# Presses Esc in the window and waits for the program to end well.
press_escape() {
  if [ "$mode" = --window-manager ]; then
    # Activation fails while the window manager has not yet given the window its desktop.
    local activated=
    for _ in $(seq 50); do
      xdotool windowactivate --sync "$window" 2>/dev/null && activated=1 && break
      sleep 0.1
    done
    [ -n "$activated" ] || fail "the window could not be activated"
    xdotool key Escape
  else
    # No window manager: give the window the keyboard focus by hand.
    for _ in 1 2 3; do
      xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key Escape && break
      sleep 0.5
    done
  fi
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on Esc"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# The top-left of the window's frame: the client area's place less the frame's left and top edges.
frame_position() {
  local x y extents
  x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
  # Not framed yet: no position to compare.
  [ -n "$extents" ] || { echo "unframed"; return; }
  IFS=', ' read -r left _ top _ <<<"$extents"
  echo "$((x - left)),$((y - top))"
}

# Waits until the window manager has framed and placed the window at $1.
expect_frame_at() {
  local at=
  # A busy machine can keep the window manager from placing the window for a few seconds.
  for _ in $(seq 150); do
    at=$(frame_position)
    [ "$at" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the frame is at $at, expected $1"
}

if [ "$mode" != --window-manager ]; then
  start
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "window $window: ${WIDTH}x${HEIGHT}"
  if [ "$WIDTH" -ne 577 ] || [ "$HEIGHT" -le 479 ] || [ "$HEIGHT" -gt 529 ]; then
    fail "expected 577 wide and 479 plus the menu bar tall"
  fi
  press_escape
  [ -f "$settings" ] || fail "the position was not saved on close"
  echo "smoke test passed"
  exit 0
fi

# A window of fixed size: neither its own hints nor what the window manager allows offer resizing or maximising.
start
for _ in $(seq 50); do
  allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
  [[ "$allowed" == *_NET_WM_ACTION_MOVE* ]] && break
  sleep 0.1
done
[[ "$allowed" == *_NET_WM_ACTION_MOVE* ]] || fail "the window manager set no allowed actions: $allowed"
[[ "$allowed" != *MAXIMIZE* && "$allowed" != *_NET_WM_ACTION_RESIZE* ]] || fail "the window may be resized: $allowed"
read -r _ functions _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ,)
(( (functions & 1) == 0 && (functions & 2) == 0 && (functions & 16) == 0 )) ||
  fail "the window's Motif hints offer resizing or maximising: functions $functions"
press_escape
echo "fixed size: no resizing or maximising offered"

printf '[MainForm]\nLeft=100\nTop=100\n' >"$settings"
cp "$settings" "$work/stored.ini"
for cycle in 1 2 3; do
  start
  expect_frame_at 100,100
  press_escape
  cmp -s "$settings" "$work/stored.ini" || fail "start and Esc number $cycle changed the file to: $(cat "$settings")"
  echo "start $cycle: frame at 100,100, file unchanged"
done

start
xdotool windowmove --sync "$window" 300 200
expect_frame_at 300,200
press_escape
printf '[MainForm]\nLeft=300\nTop=200\n' >"$work/moved.ini"
cmp -s "$settings" "$work/moved.ini" || fail "the moved window was stored as: $(cat "$settings")"
start
expect_frame_at 300,200
press_escape
echo "moved to 300,200: stored and restored there"
echo "smoke test under a window manager passed"
