#!/usr/bin/env bash
# Builds the browser version with the system's emscripten, into build-web/:
# bin/kuvpac.js and bin/kuvpac.wasm (the emulator on the web back end), the
# bundled ROM set demo/PUCKMAN.PAC, the page in site/, and kuvpac-web.zip
# (the page, its script and style, kuvpac.js, kuvpac.wasm and PUCKMAN.PAC):
# unzip it on any static web server. Installs what it needs; zlib, minizip
# and LZ4 are built once from Debian's sources into build-web/sysroot and
# reused after that.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-web
jobs=${KUV_JOBS:-$(nproc)}

# The build machine's side (the ROM-set tools and the assembler) and the
# cross compiler, whose JavaScript steps run under node.
"$top/scripts/deps.sh" cmake make pkg-config g++ zlib1g-dev libminizip-dev pasmo \
  emscripten node-acorn
command -v node >/dev/null || "$top/scripts/deps.sh" nodejs
# emcc's optimiser runs under node, which does not look in Debian's folder
# of node modules (where acorn is) on its own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
"$top/scripts/web_sysroot.sh" "$build/sysroot"

cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/emscripten.cmake" \
  -DKUV_WEB_SYSROOT="$build/sysroot" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"
echo "Page: $build/site/index.html"
echo "Package: $build/kuvpac-web.zip"
