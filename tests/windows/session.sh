# What the window sessions under wine share; sourced by window_session.sh
# and options_session.sh.

why=
check() { # name, then a command that succeeds when the check holds
  local name=$1; shift
  if "$@"; then echo "PASS $name"; else echo "FAIL $name${why:+: $why}"; fi
  why=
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
