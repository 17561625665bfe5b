# shellcheck shell=bash
# Sourced by the sysroot scripts. write_pc SYSROOT NAME DESCRIPTION VERSION
# LIBS CFLAGS [REQUIRES] writes SYSROOT/lib/pkgconfig/NAME.pc for a static
# library built into the sysroot; LIBS and CFLAGS may name ${libdir} and
# ${includedir}, which the file itself defines.
write_pc() {
  local sysroot=$1 name=$2 description=$3 version=$4 libs=$5 cflags=$6 requires=${7:-}
  {
    echo "prefix=$sysroot"
    echo "libdir=\${prefix}/lib"
    echo "includedir=\${prefix}/include"
    echo
    echo "Name: ${name#lib}"
    echo "Description: $description"
    echo "Version: $version"
    [ -z "$requires" ] || echo "Requires: $requires"
    echo "Libs: $libs"
    echo "Cflags: $cflags"
  } >"$sysroot/lib/pkgconfig/$name.pc"
}
