#!/usr/bin/env bash
# The settings file of kuvpac.exe under wine: --write-config writes the
# native program's defaults to %APPDATA%\kuvpac\kuvpac.toml and will not
# write over them; edited there (scale = 2, crop = true, the coin on C), the
# file sets the window's size, the board's picture alone in it, and the coin
# key, which real key events then press; and
# Ctrl+Q ends the program. Runs inside the test stage's X server and wine
# prefix (DISPLAY, WINEPREFIX, a running wineserver):
#
#   settings_session.sh OUT_DIR KUVPAC_EXE NATIVE_KUVPAC DEMO_DIR GOLDEN_DIR
#
# Prints one line per check, "PASS name" or "FAIL name: why".
set -u
mkdir -p "$1"
out=$(realpath "$1")
exe=$(realpath "$2")
native=$(realpath "$3")
demo=$4
golden=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session.sh"

appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
settings=$(winepath -u "$appdata\\kuvpac\\kuvpac.toml" 2>/dev/null)
[ -n "$settings" ] || { echo "FAIL the settings file's place under wine: no %APPDATA%"; exit 0; }
rm -f "$settings"

cd "$demo" || { echo "FAIL settings session: no $demo"; exit 1; }
wine "$exe" --write-config >"$out/write.log" 2>&1
written=$?
"$native" --write-config --config "$out/native.toml" >/dev/null 2>&1
why="exit code $written; $(tr -d '\r' <"$out/write.log")"
check 'kuvpac.exe --write-config writes the defaults to %APPDATA%\kuvpac\kuvpac.toml' \
  [ "$written" = 0 -a -f "$settings" ]
why="they differ"
check "the defaults written are the native program's, byte for byte" \
  cmp -s "$settings" "$out/native.toml"
wine "$exe" --write-config >"$out/again.log" 2>&1
again=$?
why="exit code $again"
refused_and_kept() { [ "$again" = 1 ] && cmp -s "$settings" "$out/native.toml"; }
check 'a second --write-config writes nothing over the file and fails' refused_and_kept

sed -i -e 's/^# scale = 2$/scale = 2/' -e 's/^# crop = false$/crop = true/' \
  -e 's/^coin = "Space"/coin = "C"/' "$settings"
open_window 'the window of kuvpac.exe with its settings file' wine "$exe"
size=$(client_size "$win")
why="it is $size"
check "scale = 2 and crop = true in the settings file: the client area is the board's picture, 448 x 576" \
  [ "$size" = 448x576 ]

take_focus "$win"
sleep 1.5
hold space 0.3
sleep 0.5
import -window "$win" "$out/space.png"
hold c 0.3
sleep 0.5
import -window "$win" "$out/credit.png"
# The credit shows in the rows above the parade, which moves with the time
# of the shot; the golden picture is 1:1. Cropped, the board's picture
# starts at the window's top-left corner as the whole frame does.
convert "$golden/credit.png" -crop 224x208+0+0 +repage -sample 200% "$out/credit_2x.png"
top_rows() { # the shot's top 416 rows equal the enlarged picture
  convert "$1" -crop 448x416+0+0 +repage "$out/rows.png" 2>/dev/null &&
    [ "$(compare -metric AE "$out/rows.png" "$2" null: 2>&1)" = 0 ]
}
no_credit() { ! top_rows "$1" "$2"; }
check 'with the coin on C, Space inserts none' no_credit "$out/space.png" "$out/credit_2x.png"
check 'C inserts the coin: the picture after it equals the headless one' \
  top_rows "$out/credit.png" "$out/credit_2x.png"

xdotool key ctrl+q
status=timeout
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.1
done
trap - EXIT
[ "$status" = timeout ] && kill "$pid" 2>/dev/null
why="it ended with $status"
check 'Ctrl+Q ends kuvpac.exe with exit code 0' [ "$status" = 0 ]
rm -f "$settings"
