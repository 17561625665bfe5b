#!/usr/bin/env bash
# Key-to-picture latency of kuvpac's window in each frame timing: Space on
# the attract screen of the bundled game until the credit count changes,
# measured from outside by BUILD_DIR/bin/key_latency (XTEST and XGetImage),
# 20 trials per mode, the presses falling on every moment of a frame.
#
#   bench/key_latency.sh BUILD_DIR [PROGRAM...]
#
# PROGRAM is BUILD_DIR/bin/kuvpac unless given (e.g. wine build-win/bin/kuvpac.exe);
# it plays BUILD_DIR/demo/PUCKMAN.PAC. On the X display in DISPLAY when set
# (wine's, whose server must have it), else on a virtual X server of its
# own. Prints one line per mode: median, min and max in milliseconds.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR [PROGRAM...]}" && pwd)
shift
program=("$@")
[ ${#program[@]} -gt 0 ] || program=("$build/bin/kuvpac")
trials=20
per_run=8 # the game takes 9 credits: the first coin, then 8 measured

xvfb=
if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
  read -r -t 5 _ xvfb <&3
  read -r -t 20 display <&3
  [ -n "${display:-}" ] || { echo "no virtual X server"; exit 1; }
  export DISPLAY=:$display
fi
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT
cd "$build/demo" || exit 1

measure() { # the options of one mode; prints the trials' milliseconds
  local left=$trials n
  while [ "$left" -gt 0 ]; do
    n=$((left < per_run ? left : per_run))
    SDL_AUDIODRIVER=dummy "${program[@]}" "$@" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      xdotool search --name '^kuvwin$' >/dev/null 2>&1 && break
      sleep 0.1
    done
    sleep 1.5
    "$build/bin/key_latency" "$n" 1 | sed 's/^ms //' || { echo "failed" >&2; kill "$pid"; return 1; }
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    # wine takes a moment to let its window go
    while xdotool search --name '^kuvwin$' >/dev/null 2>&1; do sleep 0.2; done
    left=$((left - n))
  done
}

for mode in "" "--low-latency" "--run-ahead 1" "--low-latency --run-ahead 1" "--true-rate" \
  "--arcade"; do
  # shellcheck disable=SC2086
  ms=$(measure $mode | tr '\n' ' ')
  echo "$ms" | tr ' ' '\n' | grep . | sort -n | awk -v m="${mode:-designed}" '
    { v[NR] = $1 }
    END {
      if (NR == 0) { printf "%-28s no trials\n", m; exit }
      med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-28s median %6.2f ms, min %6.2f, max %6.2f (%d trials)\n", m, med, v[1], v[NR], NR
    }'
done
