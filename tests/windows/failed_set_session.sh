#!/usr/bin/env bash
# kuvpac.exe started in a folder without PUCKMAN.PAC, under wine: a
# program started from Explorer has no stderr to read, so its window shows
# the reason its line on stderr gives (the archive's full path and what
# failed), over black, exactly as the engine draws it. Runs inside the test
# stage's X server and wine prefix (DISPLAY, WINEPREFIX, a running
# wineserver):
#
#   failed_set_session.sh OUT_DIR KUVPAC_EXE MESSAGE_PICTURE
#
# MESSAGE_PICTURE is the native program that draws a message over black.
# Prints one line per check, "PASS name" or "FAIL name: why".
set -u
mkdir -p "$1/empty"
out=$(realpath "$1")
exe=$(realpath "$2")
picture=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session.sh"

cd "$out/empty" || exit 1
open_window 'kuvpac.exe without PUCKMAN.PAC' wine "$exe"
sleep 1
import -window "$win" "$out/failed.png"
close_and_wait "$pid" "$win"
trap - EXIT
reason=$(tr -d '\r' <"$out/wine.log" | grep -m1 '^kuvpac: ' | sed 's/^kuvpac: //')
why="stderr: $(tr -d '\r' <"$out/wine.log" | head -c 300)"
check 'kuvpac.exe without PUCKMAN.PAC says on stderr what failed, with the full path' \
  grep -q "cannot read the ROM archive .*empty.PUCKMAN.PAC: there is no such file" <<<"$reason"
"$picture" "$reason" "$out/expected.ppm"
differing=$(compare -metric AE "$out/failed.png" "$out/expected.ppm" null: 2>&1)
why="$differing pixels differ from the reason drawn over black"
check 'kuvpac.exe without PUCKMAN.PAC shows that reason in its window' [ "$differing" = 0 ]
why="it ended with $status"
check 'closing that window ends kuvpac.exe with exit code 0' [ "$status" = 0 ]
