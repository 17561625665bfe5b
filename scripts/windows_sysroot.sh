#!/usr/bin/env bash
# Builds, once, the target libraries the Windows programs link that Debian
# has no mingw build of: GoogleTest and gmock from the sources the googletest
# package installs, minizip, libpng and LZ4 from Debian's source packages. zlib is
# the toolchain's own (libz-mingw-w64-dev). Everything is static. The
# header-only nlohmann-json and toml++ are copied in from Debian's packages
# as they stand.
#
#   scripts/windows_sysroot.sh SYSROOT
#
# SYSROOT gets include/, lib/ and lib/pkgconfig/. A finished sysroot carries
# a stamp naming this script's recipe; with the stamp in place nothing runs.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SYSROOT" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
sysroot=$(cd "$1" && pwd)
recipe="googletest minizip/bookworm libpng1.6/bookworm lz4/bookworm nlohmann-json tomlplusplus static posix 4"
stamp="$sysroot/.kuv-sysroot"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then exit 0; fi

"$top/scripts/deps.sh" cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev \
  nlohmann-json3-dev libtomlplusplus-dev

rm -f "$stamp"
work="$sysroot/.work"
mkdir -p "$work" "$sysroot/include" "$sysroot/lib/pkgconfig"
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
ar=$triple-ar
cross=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DKUV_WIN_SYSROOT="$sysroot"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF)

echo "sysroot: GoogleTest"
cmake -S /usr/src/googletest -B "$work/googletest" "${cross[@]}" >"$work/googletest.log"
cmake --build "$work/googletest" -j"$jobs" >>"$work/googletest.log"
cmake --install "$work/googletest" >>"$work/googletest.log"

mapfile -t sources < <("$top/scripts/debian_source.sh" "$work/src" minizip/bookworm \
  libpng1.6/bookworm lz4/bookworm 2>"$work/sources.log")
[ ${#sources[@]} -eq 3 ] || { cat "$work/sources.log" >&2; echo "sysroot: no Debian sources" >&2; exit 1; }
minizip_src=${sources[0]}
png_src=${sources[1]}
lz4_src=${sources[2]}

# minizip: the reader and writer over the standard-file io layer, plus the
# Win32 io layer the package builds on Windows. Code includes both <unzip.h>
# and <minizip/unzip.h>, so the .pc names both directories. It names no
# zlib: a bare -lz would resolve to the toolchain's DLL import library,
# and every user links the static zlib through CMake's ZLIB::ZLIB anyway.
echo "sysroot: minizip"
mkdir -p "$work/minizip" "$sysroot/include/minizip"
# zip.c stores zlib's CRC table (unsigned int) in an unsigned long pointer:
# the same 32 bits on Windows, so the warning says nothing there.
for c in ioapi unzip zip mztools iowin32; do
  "$cc" -O2 -Wno-incompatible-pointer-types -c "$minizip_src/$c.c" -o "$work/minizip/$c.o"
done
rm -f "$sysroot/lib/libminizip.a"
"$ar" rcs "$sysroot/lib/libminizip.a" "$work"/minizip/*.o
cp "$minizip_src"/{ioapi,unzip,zip,mztools,iowin32,crypt}.h "$sysroot/include/minizip/"
version=$(sed -n 's/^Version: *//p' "$minizip_src/debian/changelog" 2>/dev/null | head -1)
version=${version:-$(basename "$minizip_src" | sed 's/^minizip-//')}
cat >"$sysroot/lib/pkgconfig/minizip.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: zip archive reader and writer over zlib
Version: $version
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip -I\${includedir}
PC

echo "sysroot: libpng"
cmake -S "$png_src" -B "$work/libpng" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >"$work/libpng.log"
cmake --build "$work/libpng" -j"$jobs" >>"$work/libpng.log"
cmake --install "$work/libpng" >>"$work/libpng.log"

# LZ4: the block compressor alone (lz4.c), which is all the rewind history
# uses; the frame format and the high-compression variant stay out.
echo "sysroot: lz4"
mkdir -p "$work/lz4"
"$cc" -O2 -c "$lz4_src/lib/lz4.c" -o "$work/lz4/lz4.o"
rm -f "$sysroot/lib/liblz4.a"
"$ar" rcs "$sysroot/lib/liblz4.a" "$work/lz4/lz4.o"
cp "$lz4_src/lib/lz4.h" "$sysroot/include/"
lz4_version=$(basename "$lz4_src" | sed 's/^lz4-//')
cat >"$sysroot/lib/pkgconfig/liblz4.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: lz4
Description: fast lossless compression, the block format
Version: $lz4_version
Libs: -L\${libdir} -llz4
Cflags: -I\${includedir}
PC

# nlohmann-json: headers only, the same for every target. The cross build
# looks for headers and CMake packages in the sysroot alone (the build
# machine's /usr/include would shadow the toolchain's C library), so the
# headers and the package's CMake files, which find the headers relative to
# themselves, come here.
echo "sysroot: nlohmann-json"
json_config=$(dpkg -L nlohmann-json3-dev | grep '/nlohmann_jsonConfig\.cmake$')
rm -rf "$sysroot/include/nlohmann" "$sysroot/share/cmake/nlohmann_json"
mkdir -p "$sysroot/share/cmake"
cp -r /usr/include/nlohmann "$sysroot/include/"
cp -r "$(dirname "$json_config")" "$sysroot/share/cmake/nlohmann_json"

# toml++: headers only, read by the settings file's one source, which
# compiles it in (no library of the package is linked).
echo "sysroot: toml++"
rm -rf "$sysroot/include/toml++"
cp -r /usr/include/toml++ "$sysroot/include/"

echo "$recipe" >"$stamp"
