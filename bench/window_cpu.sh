#!/usr/bin/env bash
# The share of one core that the real window program uses while it plays
# the attract screen, on a virtual X server of its own:
#
#   bench/window_cpu.sh BUILD_DIR [SECONDS] [KUVPAC OPTIONS...]
#
# e.g. bench/window_cpu.sh build 30 --scale 4. It starts BUILD_DIR/bin/kuvpac
# in BUILD_DIR/demo, waits two seconds for it to settle, then reads the
# process's CPU time (every thread, user and system) over SECONDS and prints
# it as a share of the wall-clock time.
#
# With KUVPAC set to a command (KUVPAC="wine build-win/bin/kuvpac.exe"), that
# runs instead, on the display in DISPLAY, where its server (wine's) is.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR [SECONDS] [OPTIONS...]}" && pwd)
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
xvfb=
if [ -n "${KUVPAC:-}" ]; then
  read -r -a program <<<"$KUVPAC"
  display=${DISPLAY#:}
else
  program=("$build/bin/kuvpac")
  exec 3< <(Xvfb -displayfd 1 -screen 0 2048x1800x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
  read -r -t 5 _ xvfb <&3
  read -r -t 20 display <&3
fi
[ -n "${display:-}" ] || { echo "no virtual X server"; exit 1; }
# The program goes first: one whose display vanishes under it is no measure.
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null && wait "$pid"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT
cd "$build/demo" || exit 1
DISPLAY=:$display SDL_AUDIODRIVER=dummy "${program[@]}" "$@" >/dev/null 2>&1 &
pid=$!
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
w0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
w1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" -v s="$w0" -v e="$w1" -v o="$*" \
  'BEGIN { printf "kuvpac %s: %.1f%% of one core over %.1f s\n", o, 100 * (b - a) / hz / (e - s), e - s }'
