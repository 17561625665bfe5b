#!/usr/bin/env bash
# Builds kuvpac and starts it. It plays the PUCKMAN.PAC of the directory you
# call it from; where there is none, it plays the bundled demo set.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target kuvpac demo_romset

if [ -f "$here/PUCKMAN.PAC" ]; then
  cd "$here"
else
  echo "No PUCKMAN.PAC here: playing the bundled demo set in build/demo."
  cd "$top/build/demo"
fi
exec "$top/build/bin/kuvpac"
