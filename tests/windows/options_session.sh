#!/usr/bin/env bash
# Plays the bundled game in kuvpac.exe --sound --scale 2 under wine: the
# window is twice the size and shows the native headless picture enlarged,
# and the sound reaches the audio device. There is no sound card: HOME
# points at a directory whose ALSA configuration makes the default device a
# file, in one fixed format (48000 Hz, 16-bit, mono), which wine's ALSA
# driver plays into. Runs inside the test stage's X server and wine prefix
# (DISPLAY, WINEPREFIX, a running wineserver):
#
#   options_session.sh OUT_DIR KUVPAC_EXE DEMO_DIR GOLDEN_DIR
#
# Prints one line per check, "PASS name", "FAIL name: why" or, where the
# sound cannot be recorded here, "SKIP name: why", and what the device got
# as a "MEASURE ..." line.
set -u
mkdir -p "$1"
out=$(realpath "$1")
exe=$(realpath "$2")
demo=$3
golden=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session.sh"

sound=$out/sound.raw
rm -f "$sound"
mkdir -p "$out/home"
cat >"$out/home/.asoundrc" <<EOF
pcm.!default { type plug slave { pcm "record" format S16_LE rate 48000 channels 1 } }
pcm.record { type file slave.pcm "null" file "$sound" format "raw" }
EOF
# The bytes the device has written so far.
written() { stat -c %s "$sound" 2>/dev/null || echo 0; }

cd "$demo" || { echo "FAIL options session: no $demo"; exit 1; }
open_window 'the window of kuvpac.exe --sound --scale 2' \
  env HOME="$out/home" wine "$exe" --sound --scale 2
size=$(client_size "$win")
why="it is $size"
check 'kuvpac.exe --scale 2: the client area is 480 x 640' [ "$size" = 480x640 ]

take_focus "$win"

sleep 1.5
before_coin=$(written)
hold space 0.3
sleep 0.5
hold Escape 0.3
after_start=$(written)
# READY stands still for two seconds: a few tries at the same picture, the
# 1:1 golden one enlarged by pixel repetition.
convert "$golden/ready.png" -sample 200% "$out/ready_2x.png"
ready=
for i in 1 2 3; do
  sleep 0.3
  import -window "$win" "$out/ready_$i.png"
  [ "$(compare -metric AE "$out/ready_$i.png" "$out/ready_2x.png" null: 2>&1)" = 0 ] && ready=$i
done
check 'kuvpac.exe --scale 2: the READY picture equals the 1:1 one enlarged, pixel for pixel' \
  [ -n "$ready" ]
# READY and its tune last two seconds, then play sounds on: four seconds of
# the game's sound.
sleep 4

close_and_wait "$pid" "$win"
trap - EXIT
why="it ended with $status"
check 'closing the --sound --scale 2 window ends the program with exit code 0' [ "$status" = 0 ]

# Only a wine without its ALSA driver, or with no ALSA library to load,
# cannot reach the file device; with both, a missing file is a fault.
if ! dpkg -L libwine 2>/dev/null | grep -q '/winealsa\.so$' ||
  ! ldconfig -p | grep -q 'libasound\.so\.2 '; then
  echo "SKIP kuvpac.exe --sound: wine has no ALSA driver or no ALSA library here"
  exit 0
fi
if [ ! -s "$sound" ]; then
  echo "FAIL kuvpac.exe --sound plays into the audio device: the ALSA file device got nothing"
  exit 0
fi
# Before the coin the attract screen is silent; what the device received
# after the start holds the tune: loud, with both signs.
verdict=$(python3 - "$sound" "$before_coin" "$after_start" <<'EOF'
import array, math, sys
data = open(sys.argv[1], 'rb').read()
coin, start = int(sys.argv[2]) // 2 * 2, int(sys.argv[3]) // 2 * 2
quiet = array.array('h', data[:coin])
tune = array.array('h', data[start:])
if sys.byteorder == 'big':
    quiet.byteswap()
    tune.byteswap()
loud = max((abs(s) for s in quiet), default=0)
rms = math.sqrt(sum(s * s for s in tune) / len(tune)) if tune else 0
seconds = len(tune) / 48000
ok = loud == 0 and seconds >= 1 and rms >= 500 and min(tune) < -2000 and max(tune) > 2000
print(('ok' if ok else 'bad') + ' before the coin: peak %d over %.1f s; after the start: '
      'rms %.0f, peaks %d and %d over %.1f s' % (loud, len(quiet) / 48000, rms,
      min(tune, default=0), max(tune, default=0), seconds))
EOF
)
echo "MEASURE kuvpac.exe --sound, what the device got: ${verdict#* }"
why=${verdict#* }
check "kuvpac.exe --sound: the device gets silence before the coin and the game's sound after the start" \
  [ "${verdict%% *}" = ok ]
