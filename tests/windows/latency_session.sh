#!/usr/bin/env bash
# A coin in kuvpac's real window under wine, counted in frames: the frame
# probe (kuvpac with its own command line, noting the frame whose pass took
# Space and the first frame whose presented picture shows the new credit
# count) in each mode. With --low-latency, and --arcade, the coin shows in
# the very frame that took it, the first presented after the key came; the
# designed loop reads it a frame later and draws on odd frames only. Runs
# inside the test stage's X server and wine prefix:
#
#   latency_session.sh OUT_DIR PROBE_EXE PUCKMAN_PAC
#
# Prints one line per mode, "PASS name" or "FAIL name: why".
set -u
out=$1
exe=$2
archive=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

. "$here/session.sh"

coin_on_time() {
  [ "${key:-0}" -gt 30 ] && [ "${shown:-0}" = "$expected" ] && [ "${frames:-0}" -gt "$shown" ]
}

cp "$archive" "$out/PUCKMAN.PAC"
cd "$out" || exit 1
for mode in designed --low-latency --arcade; do
  options=()
  [ "$mode" = designed ] || options=("$mode")
  rm -f probe.txt
  open_window "the probe's window ($mode)" wine "$exe" probe.txt "${options[@]}"
  take_focus "$win"
  sleep 1.5
  hold space 0.3
  sleep 0.3
  close_and_wait "$pid" "$win"
  trap - EXIT
  key=0 shown=0 frames=0
  [ -f probe.txt ] && read -r _ key _ shown _ frames < <(tr -d '\r' < probe.txt)
  if [ "$mode" = designed ]; then
    expected=$((key % 2 == 0 ? key + 1 : key + 2))
  else
    expected=$key
  fi
  why="the coin was taken in frame ${key:-?} and shown in frame ${shown:-?} (status $status)"
  check "a coin in the window ($mode) shows in the frame its rule says, by frame numbers" \
    coin_on_time
done
