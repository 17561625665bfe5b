#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 cross compiler, into
# build-win/: bin/kuvpac.exe (the window), bin/kuvpac-headless.exe and the
# test programs, the bundled ROM set demo/PUCKMAN.PAC, and
# kuvpac-windows.zip (the two programs, PUCKMAN.PAC and HOW-TO-PLAY.txt).
# Installs what it needs; the target's libraries are built once into
# build-win/sysroot and reused after that.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-win
jobs=${KUV_JOBS:-$(nproc)}

# The build machine's side (the ROM-set tools and the assembler), the
# cross compiler, and wine, through which the test programs run.
"$top/scripts/deps.sh" cmake make pkg-config g++ zlib1g-dev libminizip-dev pasmo \
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine
"$top/scripts/windows_sysroot.sh" "$build/sysroot"

cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DKUV_WIN_SYSROOT="$build/sysroot" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"
echo "Windows programs: $build/bin/kuvpac.exe $build/bin/kuvpac-headless.exe"
echo "Package: $build/kuvpac-windows.zip"
