#!/usr/bin/env bash
# Input movies across the two systems, under wine on the test stage's X
# server and wine prefix (DISPLAY, WINEPREFIX, a running wineserver):
#
#   movie_session.sh OUT_DIR KUVPAC_EXE HEADLESS_EXE NATIVE_HEADLESS ARCHIVE
#
# - a movie the native runner records (rewound and fast-forwarded on the
#   way) plays in kuvpac-headless.exe to the state the recording ended in,
#   and to the native replay's picture and sound, byte for byte;
# - a movie kuvpac.exe records in its window (a coin, the start, steering,
#   a rewind, a fast-forward, then paused and saved with F5 and shot with
#   F12) plays in both runners to the state the window saved, and to the
#   picture it shot.
#
# Prints one line per check, "PASS name" or "FAIL name: why".
set -u
out=$1
exe=$2
headless_exe=$3
native=$4
archive=$5
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/linux" "$out/window"
. "$here/session.sh"

# The frame count of a movie: the big-endian 32 bits after its 18-byte
# header (a movie from power-on).
movie_frames() {
  od -An -tu1 -j18 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}
same_file() { cmp -s "$1" "$2"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# --- recorded by the native runner, played under wine. Both runs render
# their sound (into files), so the sound generator's phases, which move
# only as far as the sound is rendered, agree as well.
cd "$out/linux" || exit 1
cp "$archive" PUCKMAN.PAC
"$native" --frames 900 --press 30:space:4 --press 60:escape:4 --press 200:left:60 \
  --press 300:backspace:80 --press 420:tab:200 --press 650:up:40 --record run.kuvmovie \
  --save-state recorded.state --wav recorded.wav >native.log 2>&1
# 299 frames on, 80 back, 521 on.
frames=$(movie_frames run.kuvmovie 2>/dev/null)
why="it holds ${frames:-no} frames; $(tail -n 1 native.log)"
check 'the native runner records a movie while rewinding and fast-forwarding' \
  [ "${frames:-0}" = 740 ]
replay=(--frames "$frames" --play run.kuvmovie)
"$native" "${replay[@]}" --save-state native.state --wav native.wav --png native.png \
  >>native.log 2>&1
wine "$headless_exe" "${replay[@]}" --save-state wine.state --wav wine.wav --png wine.png \
  >wine.log 2>&1
why="$(tr -d '\r' <wine.log | tail -n 1)"
check 'kuvpac-headless.exe plays the native movie to the state it was recorded to' \
  same_file wine.state recorded.state
same_replays() { same_file wine.state native.state && same_file wine.png native.png &&
  same_file wine.wav native.wav; }
check 'its replay is the native replay: the same state, picture and sound' same_replays

# --- recorded in kuvpac.exe's window, played by both runners
cd "$out/window" || exit 1
cp "$archive" PUCKMAN.PAC
open_window 'the recording window' wine "$exe" --record window.kuvmovie
take_focus "$win"
sleep 1
hold space 0.3
sleep 0.5
hold Escape 0.3
sleep 2.5
hold Left 1
hold BackSpace 0.5
hold Up 0.8
hold Tab 0.5
hold Right 0.5
xdotool key p
sleep 0.5
xdotool key F5
sleep 0.5
xdotool key F12
sleep 0.5
close_and_wait "$pid" "$win"
trap - EXIT
frames=$(movie_frames window.kuvmovie 2>/dev/null)
recorded() { [ "$status" = 0 ] && [ -s kuvpac-1.state ] && [ "${frames:-0}" -gt 120 ]; }
why="it ended with $status, movie of ${frames:-no} frames; $(ls | tr '\n' ' ')"
check 'kuvpac.exe --record writes its movie and the state F5 saved' recorded
shot=$(ls kuvpac-*.png 2>/dev/null | head -n 1)
replay=(--frames "${frames:-1}" --play window.kuvmovie)
"$native" "${replay[@]}" --save-state native.state --png native.png >native.log 2>&1
wine "$headless_exe" "${replay[@]}" --save-state wine.state --png wine.png >wine.log 2>&1
why="$(tail -n 1 native.log)"
check 'the native runner plays the window movie to the state the window saved' \
  same_file native.state kuvpac-1.state
why="$(tr -d '\r' <wine.log | tail -n 1)"
check 'kuvpac-headless.exe plays the window movie to the state the window saved' \
  same_file wine.state kuvpac-1.state
shot_matches() { [ -n "$shot" ] && same_picture "$shot" native.png; }
why="screenshot '$shot' ($(ls | tr '\n' ' '))"
check "F12's screenshot is the replay's last picture" shot_matches
