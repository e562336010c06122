#!/usr/bin/env bash
# Starts the program under Xvfb, checks its window's size, ends it with Esc.
set -euo pipefail
program=$1
work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number: the first without a lock file.
display=90
while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  xdpyinfo -display ":$display" >/dev/null 2>&1 && break
  sleep 0.1
done

export DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$program" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Voxlinga$' | head -n 1)
[ -n "$window" ] || { echo "the window never appeared"; cat "$work/app.log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT}"
if [ "$WIDTH" -ne 577 ] || [ "$HEIGHT" -le 479 ] || [ "$HEIGHT" -gt 529 ]; then
  echo "expected 577 wide and 479 plus the menu bar tall"; exit 1
fi

# No window manager runs here: give the window the keyboard focus, then press Esc as a user would.
for attempt in 1 2 3; do
  window=$(xdotool search --onlyvisible --name '^Voxlinga$' | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key Escape && break
  sleep 0.5
done
status=0
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "the program did not end on Esc"; exit 1
fi
wait "$app_pid" || status=$?
app_pid=
echo "exit status $status"
[ "$status" -eq 0 ] || { cat "$work/app.log"; exit 1; }
[ -f "$work/config/Voxlinga.ini" ] || { echo "the position was not saved on close"; exit 1; }
echo "smoke test passed"
