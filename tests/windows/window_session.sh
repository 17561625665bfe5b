#!/usr/bin/env bash
# Plays the bundled game in kuvpac.exe's real window under wine and checks
# it against the native headless runner's golden pictures of the same game.
# Runs inside the test stage's X server and wine prefix (DISPLAY,
# WINEPREFIX, a running wineserver):
#
#   window_session.sh OUT_DIR KUVPAC_EXE DEMO_DIR GOLDEN_DIR
#
# Prints one line per check, "PASS name" or "FAIL name: why", and the
# program's CPU use and peak memory as "MEASURE ..." lines.
set -u
out=$1
exe=$2
demo=$3
golden=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

. "$here/session.sh"

# Rows y0..y1 (exclusive) of the 224 x 288 game picture in the top-left
# corner of SHOT equal those of GOLDEN, or of GOLDEN turned upside down
# (the attract screen turns over the way a cocktail cabinet does).
same_rows() {
  local shot=$1 reference=$2 y0=$3 turned=${5:-} h=$(($4 - $3)) turn=()
  [ -n "$turned" ] && turn=(-rotate 180)
  convert "$reference" -crop 224x288+0+0 +repage "${turn[@]}" -crop "224x$h+0+$y0" +repage \
    "$out/ref.png" 2>/dev/null &&
    convert "$shot" -crop "224x$h+0+$y0" +repage "$out/got.png" 2>/dev/null &&
    [ "$(compare -metric AE "$out/got.png" "$out/ref.png" null: 2>&1)" = 0 ]
}
# The whole 240 x 320 client area, pixel for pixel.
same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
# The bounding box centre "x y" of KUV, the player (its silver body, which
# nothing else of the first level shows), from the rows between the score and
# the lives.
player_at() {
  convert "$1" -crop 224x248+0+16 +repage -fill black +opaque 'srgb(216,220,216)' -format '%@' \
    info: 2>/dev/null | awk -F'[x+]' '$1 > 0 && $1 < 20 { print $3 + $1 / 2, $4 + $2 / 2 + 16 }'
}

cd "$demo" || { echo "FAIL window session: no $demo"; exit 1; }
open_window 'the window kuvwin' wine "$exe"
shot() { import -window "$win" "$out/$1.png"; }

why="it is \"$(xdotool getwindowname "$win")\""
check 'the window is titled kuvwin' [ "$(xdotool getwindowname "$win")" = kuvwin ]
size=$(client_size "$win")
why="it is $size"
check 'the client area is 240 x 320' [ "$size" = 240x320 ]

take_focus "$win"

sleep 1.5
shot attract
# The program's CPU time (user and system, in clock ticks) from here to
# the end of play, against the wall-clock time between the two readings.
ticks0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)
wall0=$(date +%s.%N)
# The title, the cast and the points table stand still, upright or turned.
attract_matches() {
  same_rows "$out/attract.png" "$golden/attract.png" 0 168 ||
    same_rows "$out/attract.png" "$golden/attract.png" 120 288 turned
}
check 'the attract screen equals the headless picture' attract_matches

hold space 0.3
sleep 0.5
shot credit
# All but the parade's rows, which move with the time of the shot.
credit_matches() {
  same_rows "$out/credit.png" "$golden/credit.png" 0 208 &&
    same_rows "$out/credit.png" "$golden/credit.png" 240 288
}
check 'Space inserts a coin: the picture after it equals the headless one' credit_matches

hold Escape 0.3
# READY stands still for two seconds: a few tries at the same picture.
ready=
for i in 1 2 3; do
  sleep 0.3
  shot "ready_$i"
  same_picture "$out/ready_$i.png" "$golden/ready.png" && ready=$i
done
check 'Escape starts the game: the whole READY picture equals the headless one, pixel for pixel' \
  [ -n "$ready" ]

# The arrows: the player keeps going the way it was last steered, turns
# back at once and turns off at the next opening.
sleep 1.8
moved() { # shot before, shot after, axis (1 x, 2 y), sign (-1 or 1)
  local a b
  a=$(player_at "$out/$1.png")
  b=$(player_at "$out/$2.png")
  why="the player went from ($a) to ($b)"
  [ -n "$a" ] && [ -n "$b" ] &&
    awk -v a="$a" -v b="$b" -v axis="$3" -v sign="$4" \
      'BEGIN { split(a, p, " "); split(b, q, " "); exit !((q[axis] - p[axis]) * sign >= 4) }'
}
hold Left 0.6
shot left
hold Right 0.6
shot right
check 'Right turns the player back from Left' moved left right 1 1
hold Up 1.6
shot up
check 'Up takes the player up at an opening' moved right up 2 -1
hold Down 0.3
shot down
check 'Down turns the player back from Up' moved up down 2 1

ticks1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)
wall1=$(date +%s.%N)
awk -v a="$ticks0" -v b="$ticks1" -v hz="$(getconf CLK_TCK)" -v s="$wall0" -v e="$wall1" \
  'BEGIN { printf "MEASURE kuvpac.exe CPU use while playing: %.2f s over %.1f s, %.1f%% of one core\n",
           (b - a) / hz, e - s, 100 * (b - a) / hz / (e - s) }'
echo "MEASURE kuvpac.exe peak memory: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$pid/status")"

# Closing the window the way the title bar's close box does ends the
# program.
close_and_wait "$pid" "$win"
trap - EXIT
why="it ended with $status"
check 'closing the window ends the program with exit code 0' [ "$status" = 0 ]
