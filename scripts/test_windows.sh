#!/usr/bin/env bash
# The Windows programs under wine on a virtual X server: builds them
# (scripts/build-windows.sh), then, in a fresh wine prefix with one
# wineserver kept running for the whole stage,
#   - the cross-built test suites under ctest,
#   - the bundled ROM set against the native build's, byte for byte,
#   - kuvpac.exe in a real window against the native headless pictures
#     (tests/windows/window_session.sh),
#   - kuvpac.exe --sound --scale 2: the enlarged picture, and the sound
#     through an ALSA device that writes a file (options_session.sh),
#   - kuvpac.exe's settings file: written, read, its keys pressed
#     (settings_session.sh),
#   - kuvpac.exe without its ROM set: the reason in the window
#     (failed_set_session.sh),
#   - kuvpac.exe on screens of three sizes: where each scale's window goes,
#     and the pointer over the full screen picture (screen_session.sh),
#   - the start-up logs against the native program's (log_session.sh),
#   - a coin in the window in each frame timing, counted in frames
#     (latency_session.sh),
#   - input movies: the native runner's played by kuvpac-headless.exe, and
#     kuvpac.exe's, recorded in its window, played by both (movie_session.sh),
# and measures the paced rate, CPU use, peak memory and the headless speed.
#
#   scripts/test_windows.sh NATIVE_BUILD_DIR
#
# The native build (kuvpac-headless, demo/PUCKMAN.PAC) is the reference.
# Where wine or the X server cannot start, says so in one line and counts
# the stage as skipped. The last line is
# "windows: N passed, N failed, N skipped".
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:?usage: $0 NATIVE_BUILD_DIR}" && pwd)
win=$top/build-win
. "$top/scripts/ctest_counts.sh"
stage=windows
. "$top/scripts/stage_results.sh"
stage_started=$(date +%s.%N)
take_results() { # a session's lines: MEASURE lines shown, the rest counted
  while read -r result; do
    case $result in
      MEASURE*) echo "$result" ;;
      *) count "$result" ;;
    esac
  done
}
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

# The logs, screenshots and sessions stay in the build tree for a look
# after a failure; the wine prefix (some 700 MB) is a temporary directory
# of its own that goes at the end.
work=$win/stage
rm -rf "$work"
mkdir -p "$work"
prefix_dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$prefix_dir"
}
trap cleanup EXIT

# The window session closes the window through Xlib from python3.
"$top/scripts/deps.sh" python3 || exit 1

echo "-- building the Windows programs"
started=$(date +%s.%N)
if ! "$top/scripts/build-windows.sh" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  count "FAIL the Windows build"
  summary
  exit 1
fi
grep '^sysroot:' "$work/build.log"
echo "MEASURE Windows build (sysroot reused when present): $(seconds_since "$started") s"

if cmp -s "$native/demo/PUCKMAN.PAC" "$win/demo/PUCKMAN.PAC"; then
  count "PASS the cross build's bundled ROM set is the native one, byte for byte"
else
  count "FAIL the cross build's bundled ROM set differs from $native/demo/PUCKMAN.PAC"
fi

# One X server for the stage; the wineserver must start with its DISPLAY.
# The window opens at (400, 300): the screen is tall enough for it at
# twice the size.
if command -v Xvfb >/dev/null; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp 2>"$work/xvfb.log" & echo "pid $!"; wait)
  read -r -t 5 _ xvfb_pid <&3
  read -r -t 20 display <&3
fi
if [ -z "${display:-}" ]; then
  echo "windows: skipped, the virtual X server (Xvfb) could not start here"
  skipped=$((skipped + 1))
  summary
  exit 0
fi
export DISPLAY=:$display
export WINEPREFIX=$prefix_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
started=$(date +%s.%N)
# The prefix is made without a display (a boot server started with none
# makes later windows fail), and its server is gone before the stage's own
# starts with DISPLAY set.
if ! command -v wine >/dev/null ||
  ! (env -u DISPLAY timeout 300 wineboot -i && env -u DISPLAY timeout 60 wineserver -w) \
    >"$work/wineboot.log" 2>&1 ||
  ! wineserver -p 2>>"$work/wineboot.log"; then
  echo "windows: skipped, wine could not start here ($(tail -n 1 "$work/wineboot.log"))"
  skipped=$((skipped + 1))
  summary
  exit 0
fi
# The first program in a new prefix takes seconds to start, longer than
# ctest allows for listing a test program's cases.
wine cmd /c exit >/dev/null 2>&1
echo "MEASURE fresh wine prefix: $(seconds_since "$started") s"
# Wine and its display are up (and a sound device that plays into nothing,
# through the test programs' HOME): from here a window, GDI or sound case
# that cannot get its object fails instead of skipping.
export KUV_DESKTOP_REQUIRED=1

echo "-- the cross-built suites under wine"
started=$(date +%s.%N)
# Now and then wine fails to start one of many programs started at once: the
# case fails at once with no output at all. A case gets a second run, so
# only one that fails twice counts as failed (its code is tested natively
# twice more, where a case that fails only sometimes is seen).
ctest --test-dir "$win" --output-on-failure -j"$(nproc)" --timeout 600 --repeat until-pass:2 \
  >"$work/ctest.log" 2>&1
grep -E '\*\*\*|tests passed' "$work/ctest.log"
if read -r p f s < <(ctest_counts "$work/ctest.log"); then
  passed=$((passed + p))
  failed=$((failed + f))
  skipped=$((skipped + s))
  [ "$f" -eq 0 ] || { status=1; grep -A30 'Failure\|FAILED' "$work/ctest.log" | head -n 80; }
else
  # ctest stopped before its summary (a test list it could not read): its
  # first error line says why, the tail only what came last.
  first_error "$work/ctest.log"
  tail -n 20 "$work/ctest.log"
  count "FAIL ctest of the cross build ran"
fi
echo "MEASURE cross-built suites under wine: $(seconds_since "$started") s"

echo "-- start-up logs against the native program"
while read -r result; do count "$result"; done < <(
  "$top/tests/windows/log_session.sh" "$work/logs" "$native/bin/kuvpac-headless" \
    "$win/bin/kuvpac-headless.exe" "$native/demo/PUCKMAN.PAC")

echo "-- kuvpac.exe in a window, from the unpacked zip"
# As a Windows user has it: the zip unpacked into a folder and the program
# started there, so it plays the PUCKMAN.PAC beside it.
mkdir -p "$work/window"
(cd "$work/window" && cmake -E tar xf "$win/kuvpac-windows.zip")
listing=$(cd "$work/window" && ls | tr '\n' ' ')
if [ "$listing" = "HOW-TO-PLAY.txt PUCKMAN.PAC kuvpac-headless.exe kuvpac.exe " ] &&
  grep -q $'\r$' "$work/window/HOW-TO-PLAY.txt"; then
  count "PASS the zip holds the two programs, PUCKMAN.PAC and HOW-TO-PLAY.txt with Windows line ends"
else
  count "FAIL the zip holds: $listing"
fi
: >"$work/window/log.kuvlog"
take_results < <("$top/tests/windows/window_session.sh" "$work/shots" "$work/window/kuvpac.exe" \
  "$work/window" "$top/tests/demo/golden")
if cmp -s "$work/window/log.kuvlog" "$work/logs/the_bundled_archive/native/log.kuvlog"; then
  count "PASS kuvpac.exe's start-up log is the native program's"
else
  count "FAIL kuvpac.exe's start-up log differs from the native program's"
fi

echo "-- kuvpac.exe --sound --scale 2"
started=$(date +%s.%N)
take_results < <("$top/tests/windows/options_session.sh" "$work/options" "$win/bin/kuvpac.exe" \
  "$win/demo" "$top/tests/demo/golden")
echo "MEASURE the --sound --scale 2 session: $(seconds_since "$started") s"

echo "-- kuvpac.exe's settings file"
started=$(date +%s.%N)
take_results < <("$top/tests/windows/settings_session.sh" "$work/settings" "$win/bin/kuvpac.exe" \
  "$native/bin/kuvpac" "$win/demo" "$top/tests/demo/golden")
echo "MEASURE the settings session: $(seconds_since "$started") s"
echo "-- movies: the native runner's under wine, kuvpac.exe's in both runners"
started=$(date +%s.%N)
take_results < <("$top/tests/windows/movie_session.sh" "$work/movies" "$win/bin/kuvpac.exe" \
  "$win/bin/kuvpac-headless.exe" "$native/bin/kuvpac-headless" "$native/demo/PUCKMAN.PAC")
echo "MEASURE the movie session: $(seconds_since "$started") s"

echo "-- a coin in the window, counted in frames"
started=$(date +%s.%N)
take_results < <("$top/tests/windows/latency_session.sh" "$work/latency" \
  "$win/bin/kuvpac_frame_probe.exe" "$win/demo/PUCKMAN.PAC")
echo "MEASURE the frame-timing session: $(seconds_since "$started") s"

echo "-- kuvpac.exe without PUCKMAN.PAC"
take_results < <("$top/tests/windows/failed_set_session.sh" "$work/failed" "$win/bin/kuvpac.exe" \
  "$native/bin/message_picture")

echo "-- kuvpac.exe on screens of 1024 x 768, 1366 x 768 and 1920 x 1080"
started=$(date +%s.%N)
# The session ends the stage's wine server for servers of its own; the
# stage's comes back for the measurements.
take_results < <("$top/tests/windows/screen_session.sh" "$work/screens" "$win/bin/kuvpac.exe" \
  "$win/demo" "$native/bin/x_pointer")
wineserver -p 2>/dev/null
echo "MEASURE the screens session: $(seconds_since "$started") s"

echo "-- measurements"
rate=$(wine "$win/bin/pace_probe.exe" 10 2>/dev/null | tr -d '\r')
echo "MEASURE paced window under wine over 10 s: $rate"
bench=(--frames 30000 --press 30:space:4 --press 60:escape:4 --bench)
windows_bench=$(cd "$win/demo" && wine "$win/bin/kuvpac-headless.exe" "${bench[@]}" 2>/dev/null | tr -d '\r')
native_bench=$(cd "$native/demo" && "$native/bin/kuvpac-headless" "${bench[@]}" 2>/dev/null)
echo "MEASURE kuvpac-headless --bench, bundled game: wine $windows_bench; native $native_bench"
echo "MEASURE the whole wine stage: $(seconds_since "$stage_started") s"

summary
exit $status
