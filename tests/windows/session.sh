# What the window sessions under wine share; sourced by window_session.sh
# and options_session.sh.

why=
check() { # name, then a command that succeeds when the check holds
  local name=$1; shift
  if "$@"; then echo "PASS $name"; else echo "FAIL $name${why:+: $why}"; fi
  why=
}

# Starts the program "$2..." in the background as `pid` (its output in
# $out/wine.log) and waits up to 30 s for its window, titled kuvwin, as
# `win`; without one, says "FAIL $1 appears" and ends the session.
open_window() {
  local what=$1; shift
  "$@" >"$out/wine.log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null' EXIT
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^kuvwin$' 2>/dev/null | head -n 1)
  [ -n "$win" ] || { echo "FAIL $what appears"; exit 1; }
}

# "WIDTHxHEIGHT" of X window $1. With no window manager wine draws no
# frame: the X window is the client area.
client_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Without a window manager the keyboard follows the pointer and the focus.
take_focus() {
  xdotool mousemove --window "$1" 20 20
  xdotool windowfocus --sync "$1" 2>/dev/null
}

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# Closes window $2 the way the title bar's close box does and sets
# `status` to the exit code of the program $1, or "timeout". Wine takes
# about two seconds to destroy a window without a window manager.
close_and_wait() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$2"
  status=timeout
  for _ in $(seq 1 150); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return
    fi
    sleep 0.1
  done
}
