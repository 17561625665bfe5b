# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread
# model: the win32 model has no std::thread or std::mutex).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DKUV_WIN_SYSROOT=<the sysroot scripts/windows_sysroot.sh made>
#
# Programs link statically so they import nothing but system DLLs: under
# wine with its debug output off a missing DLL only shows as exit code 53.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KUV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KUV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KUV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KUV_MINGW_TRIPLE}-windres)

# The sysroot holds what Debian has no mingw build of (minizip, libpng,
# GoogleTest); zlib comes from the toolchain's own tree.
set(KUV_WIN_SYSROOT "" CACHE PATH "Target libraries built by scripts/windows_sysroot.sh")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KUV_WIN_SYSROOT)
set(CMAKE_FIND_ROOT_PATH ${KUV_WIN_SYSROOT} /usr/${KUV_MINGW_TRIPLE})
# Libraries and headers from the target trees only; programs (pasmo, wine,
# the host compiler) from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The mingw zlib ships a DLL import library next to the static one.
set(ZLIB_USE_STATIC_LIBS ON)
# pkg-config sees the sysroot's .pc files and nothing of the build machine.
if(KUV_WIN_SYSROOT)
  set(ENV{PKG_CONFIG_LIBDIR} ${KUV_WIN_SYSROOT}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs (gtest_discover_tests) and build-time runs of target
# programs go through wine.
find_program(KUV_WINE NAMES wine wine64)
if(KUV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KUV_WINE})
endif()
