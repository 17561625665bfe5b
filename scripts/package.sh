#!/usr/bin/env bash
# Builds the Debian package of the Linux programs:
#
#   scripts/package.sh [BUILD_DIR]       (default: build)
#
# configures and builds the optimised tree there (as scripts/run.sh and
# scripts/test.sh do, so an existing build is reused) and runs cpack in it.
# The last line is the path of the package, BUILD_DIR/kuvpac_VERSION_amd64.deb;
# install it with  sudo apt install ./BUILD_DIR/kuvpac_VERSION_amd64.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# cpack installs from the tree as it is, and checks that all of it is built
# on one core first: build it here on all of them.
cmake --build "$build" -j"$(nproc)"
build=$(cd "$build" && pwd)
rm -f "$build"/kuvpac_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
ls "$build"/kuvpac_*_*.deb
