#!/usr/bin/env bash
# Builds, once, the target libraries the browser build links: zlib,
# minizip's reader and LZ4's block compressor, compiled with emcc from
# Debian's own source packages.
# Emscripten's ports would download their sources at build time, so they are
# not used. Everything is static.
#
#   scripts/web_sysroot.sh SYSROOT
#
# SYSROOT gets include/, lib/ and lib/pkgconfig/. A finished sysroot carries
# a stamp naming this script's recipe; with the stamp in place nothing runs.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SYSROOT" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
sysroot=$(cd "$1" && pwd)
recipe="zlib/bookworm minizip/bookworm lz4/bookworm emcc -O2 2"
stamp="$sysroot/.kuv-sysroot"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then exit 0; fi

"$top/scripts/deps.sh" emscripten nodejs node-acorn dpkg-dev
# emcc runs its JavaScript optimiser under node, which does not look in
# Debian's folder of node modules on its own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

rm -f "$stamp"
work="$sysroot/.work"
mkdir -p "$work" "$sysroot/include/minizip" "$sysroot/lib/pkgconfig"

mapfile -t sources < <("$top/scripts/debian_source.sh" "$work/src" zlib/bookworm \
  minizip/bookworm lz4/bookworm 2>"$work/sources.log")
[ ${#sources[@]} -eq 3 ] || { cat "$work/sources.log" >&2; echo "sysroot: no Debian sources" >&2; exit 1; }
zlib_src=${sources[0]}
minizip_src=${sources[1]}
lz4_src=${sources[2]}

# Builds the C files $3... of directory $2 into the static library $1, each
# object named after its source.
library() {
  local lib=$1 dir=$2 name objects=()
  shift 2
  mkdir -p "$work/$lib"
  for name in "$@"; do
    emcc -O2 -w "${cflags[@]}" -c "$dir/$name.c" -o "$work/$lib/$name.o"
    objects+=("$work/$lib/$name.o")
  done
  rm -f "$sysroot/lib/lib$lib.a"
  emar rcs "$sysroot/lib/lib$lib.a" "${objects[@]}"
}

# zlib: the whole library, with what its own configure finds on a POSIX
# system (emscripten's C library is musl).
echo "sysroot: zlib"
cflags=(-DHAVE_UNISTD_H -DHAVE_STDARG_H -D_LARGEFILE64_SOURCE=1)
library z "$zlib_src" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil
cp "$zlib_src"/{zlib.h,zconf.h} "$sysroot/include/"
zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib_src/zlib.h")

# minizip: the reader and writer over the standard-file io layer. Code
# includes both <unzip.h> and <minizip/unzip.h>, so the .pc names both
# directories.
echo "sysroot: minizip"
cflags=(-D_LARGEFILE64_SOURCE=1 -I"$sysroot/include")
library minizip "$minizip_src" ioapi unzip zip mztools
cp "$minizip_src"/{ioapi,unzip,zip,mztools,crypt}.h "$sysroot/include/minizip/"
minizip_version=$(basename "$minizip_src" | sed 's/^minizip-//')

# LZ4: the block compressor alone, which is all the rewind history uses.
echo "sysroot: lz4"
cflags=()
library lz4 "$lz4_src/lib" lz4
cp "$lz4_src/lib/lz4.h" "$sysroot/include/"
lz4_version=$(basename "$lz4_src" | sed 's/^lz4-//')

cat >"$sysroot/lib/pkgconfig/zlib.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $zlib_version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
cat >"$sysroot/lib/pkgconfig/minizip.pc" <<PC
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: zip archive reader and writer over zlib
Version: $minizip_version
Requires: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip -I\${includedir}
PC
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

echo "$recipe" >"$stamp"
