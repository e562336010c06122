#!/usr/bin/env bash
# Read-all of a paragraph with commas, full stops and a blank line, by the real window (Xvfb,
# openbox, F2 then F5), recorded at a PulseAudio null sink, at the reading pace and the slow
# one: the silence after each mark, and the longest silence inside a clause.
# Usage: [THRESHOLD=dBFS] bench/sound/read-all-pauses.sh [program] [folder to keep the recordings in]
set -euo pipefail
program=$(realpath "${1:-build/voxlinga}")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
keep=${2:-}
# shellcheck source=../../tests/lib/desktop.sh
source "$here/../../tests/lib/desktop.sh"
app_pid='' record_pid=''
cleanup() {
  for pid in $record_pid $app_pid; do kill "$pid" 2>/dev/null || true; done
  stop_desktop
  [ -n "${XDG_RUNTIME_DIR:-}" ] && PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse" pulseaudio --kill 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

text='今日天氣好好，我哋去公園行下。公園入面有好多人：有啲跑步，有啲傾偈、食嘢。

夜晚我哋返屋企食飯。'

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
unset PULSE_SERVER
mkdir -p "$XDG_RUNTIME_DIR" "$work/config" "$work/data/Voxlinga"
chmod 700 "$XDG_RUNTIME_DIR"
start_desktop "$work" --window-manager || fail "no desktop to start the program on"
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=null" \
  --load="module-native-protocol-unix" >"$work/pulse.log" 2>&1 || fail "pulseaudio did not start"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

read_once() { # pace (Normal or Slow), recording
  printf '[Reading]\r\nPace=%s\r\n' "$1" >"$work/config/Voxlinga.ini"
  printf '%s' "$text" >"$work/data/Voxlinga/text.txt"
  "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window '^Voxlinga$' || fail "the window never appeared"
  for _ in $(seq 50); do xdotool windowactivate --sync "$window" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  xdotool key F2
  sleep 2
  parecord --device=null.monitor --file-format=wav --rate=22050 --channels=1 --format=s16le "$2" &
  record_pid=$!
  sleep 0.5
  xdotool key F5
  # Long enough for the slow pace's 40 syllables and pauses.
  sleep "$([ "$1" = Slow ] && echo 40 || echo 28)"
  kill "$record_pid"; wait "$record_pid" 2>/dev/null || true; record_pid=
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$app_pid" 2>/dev/null || true; app_pid=
}

for pace in Normal Slow; do
  read_once "$pace" "$work/$pace.wav"
  echo "== $pace pace"
  python3 "$here/silences.py" "$work/$pace.wav" "$text" "${THRESHOLD:--40}"
  if [ -n "$keep" ]; then cp "$work/$pace.wav" "$keep/read-all-$pace.wav"; fi
done
