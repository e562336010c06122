# shellcheck shell=bash
# A desktop for the real window, sourced by the tests and benchmarks that drive it: an X server
# (Xvfb) on a free display and, when asked, openbox on it, which frames windows as desktops do.
#   start_desktop WORK [--window-manager]  exports DISPLAY; the servers' logs go to WORK; on failure
#                                          says why on standard error and returns 1
#   wait_for_window TITLE                  sets $window to the visible window of that title (a
#                                          regular expression); returns 1 when none appears
#   stop_desktop                           ends what start_desktop started; call it from the EXIT trap
desktop_xvfb_pid='' desktop_wm_pid=''

# Starts openbox and waits until it has taken the screen.
_desktop_start_openbox() {
  openbox --sm-disable >>"$1/openbox.log" 2>&1 &
  desktop_wm_pid=$!
  # Up to 30 s: a machine busy with a sanitized build can take that long to start openbox.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$desktop_wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

_desktop_end() { # pid
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

start_desktop() {
  local work=$1 mode=${2:-bare} display=
  # Xvfb picks a free display itself and writes its number once it accepts clients: no race with
  # a server that another test is still shutting down.
  : >"$work/display" # there before Xvfb's shell opens it, so that reading it cannot fail
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  desktop_xvfb_pid=$!
  for _ in $(seq 600); do
    display=$(cat "$work/display" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  [ "$mode" = --window-manager ] || return 0
  # A second try if the first openbox ended or never took the screen.
  _desktop_start_openbox "$work" && return 0
  _desktop_end "$desktop_wm_pid"
  _desktop_start_openbox "$work" && return 0
  { echo "openbox said:"; cat "$work/openbox.log"; echo "openbox did not start"; } >&2
  return 1
}

wait_for_window() {
  # xdotool ends with an X error when a window it is looking at goes away meanwhile (the frame
  # of the previous start's window, say), so the search is repeated rather than left waiting.
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

stop_desktop() {
  _desktop_end "$desktop_wm_pid"
  _desktop_end "$desktop_xvfb_pid"
  desktop_wm_pid='' desktop_xvfb_pid=''
}
