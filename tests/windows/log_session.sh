#!/usr/bin/env bash
# Starts the Windows headless runner under wine and the native one in the
# same prepared directories and checks that both write the same log, byte
# for byte: without an archive, with damaged archives, with a good one, and
# with the log file deeper in the tree. Runs inside the test stage's wine
# prefix:
#
#   log_session.sh OUT_DIR NATIVE_HEADLESS WINDOWS_HEADLESS_EXE PUCKMAN.PAC
#
# Prints "PASS name" or "FAIL name: why" per case.
set -u
mkdir -p "$1"
out=$(realpath "$1")
native=$(realpath "$2")
exe=$(realpath "$3")
pac=$(realpath "$4")

# Each case: a name, the archive to place (none, or a function that writes
# one from the good set) and where the log file goes.
truncated() { head -c 1000 "$pac" >"$1"; }
# A byte flipped inside the first member's compressed data: the archive
# opens and the member is found, but it does not inflate.
corrupted() {
  cp "$pac" "$1"
  local name_length extra_length at
  name_length=$(od -An -tu2 -j26 -N2 "$pac" | tr -d ' ')
  extra_length=$(od -An -tu2 -j28 -N2 "$pac" | tr -d ' ')
  at=$((30 + name_length + extra_length + 2))
  printf '\xff\xff\xff\xff' | dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}
good() { cp "$pac" "$1"; }
cases=(
  "no archive|none|log.kuvlog"
  "a truncated archive|truncated|log.kuvlog"
  "an archive whose member does not inflate|corrupted|log.kuvlog"
  "the bundled archive|good|log.kuvlog"
  "the log two directories down|good|a/b/log.kuvlog"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name archive log <<<"$entry"
  for side in native windows; do
    dir="$out/${name// /_}/$side"
    rm -rf "$dir"
    mkdir -p "$dir/$(dirname "$log")"
    : >"$dir/$log"
    [ "$archive" = none ] || "$archive" "$dir/PUCKMAN.PAC"
  done
  base="$out/${name// /_}"
  (cd "$base/native" && "$native" --frames 2 >/dev/null 2>&1)
  native_status=$?
  (cd "$base/windows" && wine "$exe" --frames 2 >/dev/null 2>&1)
  windows_status=$?
  if [ "$native_status" != "$windows_status" ]; then
    echo "FAIL start-up log with $name: exit code $windows_status, natively $native_status"
  elif [ ! -s "$base/native/$log" ]; then
    echo "FAIL start-up log with $name: the native program wrote no log"
  elif cmp -s "$base/native/$log" "$base/windows/$log"; then
    echo "PASS start-up log with $name: the same $(wc -l <"$base/native/$log") lines"
  else
    echo "FAIL start-up log with $name: differs from the native log" \
      "($(diff "$base/native/$log" "$base/windows/$log" | head -n 3 | tr '\n' ' '))"
  fi
done
