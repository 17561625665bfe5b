#!/usr/bin/env bash
# Plays the bundled game in the real kuvpac window; run inside an X server
# (xvfb-run). Takes screenshots of the "kuvwin" window into OUT_DIR:
#   window_session.sh OUT_DIR KUVPAC DEMO_DIR
# attract.png, credit.png after Space, ready_1..3.png during READY after
# Escape, play.png after the arrows.
set -u
out=$1
kuvpac=$2
demo=$3
touch "$out/x-started"

cd "$demo" || exit 2
SDL_AUDIODRIVER=dummy "$kuvpac" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

win=$(timeout 20 xdotool search --sync --name '^kuvwin$' | head -n 1)
[ -n "$win" ] || { echo "no kuvwin window appeared"; exit 3; }
# Without a window manager the keyboard follows the pointer and the focus.
xdotool mousemove --window "$win" 20 20
xdotool windowfocus "$win" 2>/dev/null

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
shot() { import -window "$win" "$out/$1.png"; }

sleep 1.5
shot attract
hold space 0.3
sleep 0.5
shot credit
hold Escape 0.3
# READY stands still for two seconds: a few tries at the same picture.
sleep 0.3
shot ready_1
sleep 0.3
shot ready_2
sleep 0.3
shot ready_3
sleep 1.5
hold Up 0.5
hold Left 0.5
hold Right 0.5
hold Down 0.5
shot play
