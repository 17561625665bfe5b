#!/usr/bin/env bash
# The unpacked Debian package on an X server (DISPLAY): its kuvpac started
# with the menu entry's command line, every absolute path in it moved into
# ROOT, must show the bundled game's attract screen, enlarged pixel for
# pixel, equal to the packaged headless runner's picture of some frame; then
# the program with no PUCKMAN.PAC in its working directory and no --rom,
# whose window shows the reason its stderr line gives, as MESSAGE_PICTURE
# (the build's program that draws a message over black) draws it.
#
#   desktop_session.sh ROOT OUT_DIR MESSAGE_PICTURE
#
# Prints one line per check, "PASS name" or "FAIL name: why".
set -u
root=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
message_picture=$3
here=$(cd "$(dirname "$0")" && pwd)
close_window=$here/../windows/close_window.py
export SDL_AUDIODRIVER=dummy

why=
check() { # name, then a command that succeeds when the check holds
  local name=$1; shift
  if "$@"; then echo "PASS $name"; else echo "FAIL $name${why:+: $why}"; fi
  why=
}
now() { date +%s.%N; }

# Starts "$@" in the background as `pid` (stderr in $out/$name.stderr) and
# waits for its window, kuvwin, as `win`; returns 1 without one.
open_window() {
  local name=$1; shift
  "$@" 2>"$out/$name.stderr" >/dev/null &
  pid=$!
  win=$(timeout 20 xdotool search --sync --name '^kuvwin$' 2>/dev/null | head -n 1)
  [ -n "$win" ]
}
# Asks the window to close as a window manager's close button does, and
# sets `status` to the program's exit code, or "timeout".
close_and_wait() {
  python3 "$close_window" "$win"
  status=timeout
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
}
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null' EXIT
client_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# -- the menu entry
entry=$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null | head -n 1)
exec_line=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null | head -n 1)
command=()
for word in $exec_line; do
  case $word in
    %?) ;;                           # a field code: no file is handed over
    /*) command+=("$root$word") ;;
    *) command+=("$word") ;;
  esac
done
# The packaged program, playing the packaged set with --rom.
names_packaged_files() {
  local i
  [ "${command[0]:-}" = "$root/usr/bin/kuvpac" ] && [ -x "${command[0]}" ] || return 1
  for i in "${!command[@]}"; do
    [ "${command[$i]}" = --rom ] && [ "${command[$((i + 1))]:-}" = "$root/usr/share/kuvpac/PUCKMAN.PAC" ] &&
      [ -f "${command[$((i + 1))]}" ] && return 0
  done
  return 1
}
why="the entry's command is \"$exec_line\""
check 'the menu entry starts the packaged kuvpac with --rom naming the packaged ROM set' \
  names_packaged_files

# A launcher may start it anywhere: here in an empty directory.
mkdir -p "$out/launched"
cd "$out/launched" || exit 1
started=$(now)
if ! open_window entry "${command[@]}"; then
  echo "FAIL the menu entry's command opens the window kuvwin: $(head -c 300 "$out/entry.stderr")"
else
  size=$(client_size "$win")
  why="it is $size"
  check "the menu entry's window is twice the board's size, 480 x 640" [ "$size" = 480x640 ]
  # Three shots a little apart, so a shot taken while the window is being
  # drawn does not decide alone.
  sleep 1.2
  for i in 1 2 3; do
    sleep 0.3
    import -window "$win" "$out/attract_${i}_2x.png"
  done
  shot_at=$(now)
  close_and_wait
  why="it ended with $status"
  check "closing the menu entry's window ends kuvpac with exit code 0" [ "$status" = 0 ]

  # The window's board has run for at most the seconds since the start at
  # its paced rate (about 62 frames a second), and the board draws on odd
  # frames: the headless runner's picture of every odd frame up to there.
  last=$(awk -v a="$started" -v b="$shot_at" 'BEGIN { printf "%d", (b - a) * 64 + 10 }')
  mkdir -p "$out/headless"
  rm -f "$out"/headless/*.png
  for frame in $(seq 1 2 "$last"); do
    (cd "$root/usr/share/kuvpac" && "$root/usr/bin/kuvpac-headless" --frames "$frame" \
      --png "$out/headless/$frame.png" >/dev/null 2>&1)
  done
  identify -format '%# %t\n' "$out"/headless/*.png >"$out/headless/signatures" 2>/dev/null

  # A shot shows the attract screen when each board pixel is a 2 x 2 block
  # (shrunk by sampling and grown again it is the same), it is not blank,
  # and its pixels are those of one of the headless frames (compared by
  # ImageMagick's pixel signature; the parade makes every frame differ).
  matched=
  for i in 1 2 3; do
    shot=$out/attract_${i}_2x.png
    convert "$shot" -sample 50% "$out/attract_$i.png"
    convert "$out/attract_$i.png" -sample 200% "$out/attract_${i}_again.png"
    [ "$(compare -metric AE "$shot" "$out/attract_${i}_again.png" null: 2>&1)" = 0 ] || continue
    [ "$(convert "$out/attract_$i.png" -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ] || continue
    signature=$(identify -format '%#' "$out/attract_$i.png" 2>/dev/null)
    frame=$(awk -v s="$signature" '$1 == s { print $2; exit }' "$out/headless/signatures")
    [ -n "$frame" ] && matched="$matched $frame"
  done
  why="no shot is the picture of one of the frames 1-$last enlarged"
  check "the window shows the bundled game's attract screen enlarged pixel for pixel, the headless runner's picture (frames:${matched:- none})" \
    [ -n "$matched" ]
fi

# -- no ROM set: the designed program plays PUCKMAN.PAC of its working
# directory, and without one says why on stderr and in its black window.
mkdir -p "$out/empty"
cd "$out/empty" || exit 1
if ! open_window no_rom "$root/usr/bin/kuvpac"; then
  echo "FAIL kuvpac without PUCKMAN.PAC opens the window kuvwin: $(head -c 300 "$out/no_rom.stderr")"
else
  size=$(client_size "$win")
  sleep 1
  import -window "$win" "$out/no_rom.png"
  close_and_wait
  line="kuvpac: cannot read the ROM archive $out/empty/PUCKMAN.PAC: there is no such file"
  "$message_picture" "${line#kuvpac: }" "$out/no_rom_expected.ppm"
  differing=$(compare -metric AE "$out/no_rom.png" "$out/no_rom_expected.ppm" null: 2>&1)
  why="it is $size, and $differing pixels differ from the reason drawn over black"
  check 'without PUCKMAN.PAC the 240 x 320 window shows the reason over black' \
    [ "$size" = 240x320 -a "$differing" = 0 ]
  why="stderr holds: $(head -c 300 "$out/no_rom.stderr")"
  check 'without PUCKMAN.PAC one stderr line names the archive and what failed' \
    grep -qxF "$line" "$out/no_rom.stderr"
  why="it ended with $status"
  check 'closing that window ends kuvpac with exit code 0' [ "$status" = 0 ]
fi
pid=
