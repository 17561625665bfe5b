#!/usr/bin/env bash
# Builds kuvpac and kuvpac-headless and starts kuvpac with the arguments
# given (scripts/run.sh --scale 3, scripts/run.sh --help). It plays the
# PUCKMAN.PAC of the directory you call it from; where there is none, and no
# --rom names an archive, it plays the bundled demo set.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target kuvpac kuvpac-headless demo_romset

# A --rom path is relative to where it was typed, so it keeps that directory.
named_rom=no
for arg in "$@"; do
  [ "$arg" = "--rom" ] && named_rom=yes
done
if [ -f "$here/PUCKMAN.PAC" ] || [ "$named_rom" = yes ]; then
  cd "$here"
else
  echo "No PUCKMAN.PAC here: playing the bundled demo set in build/demo."
  cd "$top/build/demo"
fi
exec "$top/build/bin/kuvpac" "$@"
