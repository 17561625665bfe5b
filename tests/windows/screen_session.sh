#!/usr/bin/env bash
# kuvpac.exe's window on the screens players have, under wine. On virtual
# X servers of 1024 x 768, 1366 x 768 and 1920 x 1080, each with a wine
# server of its own (wine reads the monitor from the display its server
# starts on), the windows of --scale 1 to 4 lie wholly on the screen at the
# scale the rule gives, where the designed window is or centred, and a
# window made smaller says so in one line on stderr. Full screen hides the
# pointer over the picture and gives it back. Runs in the test stage's wine
# prefix (WINEPREFIX); the stage's own wine server is ended first, and the
# caller starts it again for its display:
#
#   screen_session.sh OUT_DIR KUVPAC_EXE DEMO_DIR X_POINTER
#
# X_POINTER is the native program that says whether the pointer is drawn.
# Prints one line per check, "PASS name" or "FAIL name: why".
set -u
mkdir -p "$1"
out=$(realpath "$1")
exe=$(realpath "$2")
demo=$3
pointer=$4
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session.sh"

screen_pid=
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
# An X server WIDTHxHEIGHT and a wine server on it; false without either.
open_screen() {
  exec 4< <(Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp 2>>"$out/xvfb.log" &
    echo "pid $!"
    wait)
  read -r -t 5 _ screen_pid <&4
  local display=
  read -r -t 20 display <&4
  [ -n "$display" ] || return 1
  export DISPLAY=:$display
  wineserver -p
}
close_screen() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$screen_pid" ] && kill "$screen_pid" 2>/dev/null
  screen_pid=
}
trap close_screen EXIT

# The "x y width height" of X window $1: without a window manager wine draws
# no frame, so this is the client area.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# Whether the window of one case, at x y with size w h on the screen sw x sh,
# has the scale `got`, lies wholly on the screen, and is where the designed
# window is (`kept`, for a window that fits there) or centred, give or take
# its frame; and whether stderr has the one line of a window made smaller
# exactly when it was. Says in `why` what is wrong.
placed_right() {
  local dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh)) lines
  lines=$(grep -c "a window at scale $asked .* is larger than the screen's usable $sw x $sh: scale $got" \
    "$out/wine.log")
  why="it is ${w}x$h at $x,$y"
  [ "$w" = $((240 * got)) ] && [ "$h" = $((320 * got)) ] || return 1
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] || return 1
  if [ $((400 + w + 16)) -le "$sw" ] && [ $((300 + h + 32)) -le "$sh" ]; then
    why="$why, not where the designed window is ($kept)"
    [ "$x $y" = "$kept" ] || return 1
  else
    why="$why, not centred"
    [ "${dx#-}" -le 32 ] && [ "${dy#-}" -le 48 ] || return 1
  fi
  why="stderr had $lines lines about its size: $(tr -d '\r' <"$out/wine.log" | grep -v '^ALSA' | head -n 3)"
  [ "$lines" = $((got < asked ? 1 : 0)) ]
}
# The geometry once it has settled: the window is mapped before its client
# area is fitted, so it is read until two readings a moment apart agree.
settled_geometry() {
  local now before=
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    now=$(geometry "$1")
    [ "$now" = "$before" ] && break
    before=$now
  done
  echo "$now"
}
stop_program() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  trap close_screen EXIT
}

cd "$demo" || { echo "FAIL screen session: no $demo"; exit 1; }

# WIDTHxHEIGHT, then the scale each of --scale 1 to 4 gets.
for screen in 1024x768:1,2,2,2 1366x768:1,2,2,2 1920x1080:1,2,3,3; do
  size=${screen%%:*}
  IFS=, read -r -a scales <<<"${screen#*:}"
  sw=${size%x*}
  sh=${size#*x}
  if ! open_screen "$size"; then
    echo "FAIL a $size virtual X server for kuvpac.exe starts"
    continue
  fi
  kept=
  for asked in 1 2 3 4; do
    got=${scales[$((asked - 1))]}
    what="kuvpac.exe --scale $asked on $size"
    open_window "$what" wine "$exe" --scale "$asked"
    read -r x y w h < <(settled_geometry "$win")
    stop_program
    # Scale 1 is where the designed window goes.
    [ "$asked" = 1 ] && kept="$x $y"
    place=centred
    [ $((400 + w + 16)) -le "$sw" ] && [ $((300 + h + 32)) -le "$sh" ] &&
      place='where the designed window is'
    said=
    [ "$got" -lt "$asked" ] && said=', and one line on stderr says so'
    check "$what: a window scaled $got, wholly on the screen, $place$said" placed_right
  done

  if [ "$size" = 1024x768 ]; then
    # The pointer over the window, over the full screen picture, and over
    # the window again.
    open_window 'kuvpac.exe for full screen' wine "$exe"
    take_focus "$win"
    sleep 0.5
    seen=$("$pointer")
    xdotool key F11
    sleep 1
    read -r _ _ fw fh < <(geometry "$win")
    xdotool mousemove 500 400
    sleep 0.3
    seen="$seen $("$pointer")"
    xdotool key F11
    sleep 1
    xdotool mousemove --window "$win" 30 30
    sleep 0.3
    seen="$seen $("$pointer")"
    stop_program
    why="it was ${fw}x$fh"
    check 'kuvpac.exe: F11 makes the window cover the 1024 x 768 screen' [ "${fw}x$fh" = 1024x768 ]
    why="the pointer was: $seen"
    check 'kuvpac.exe: the pointer is hidden over the full screen picture and shown over the window' \
      [ "$seen" = "shown hidden shown" ]
  fi
  close_screen
done
