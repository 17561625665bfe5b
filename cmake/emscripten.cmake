# Cross-compiles for the browser (WebAssembly) with the system's emscripten,
# through emscripten's own toolchain description, plus the sysroot of the
# libraries it has no build of here.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DKUV_WEB_SYSROOT=<the sysroot scripts/web_sysroot.sh made>
#
# emcc's JavaScript steps run under node, which needs NODE_PATH to find the
# system's node modules (scripts/build-web.sh sets it).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE KUV_EMSCRIPTEN_ROOT
  RESULT_VARIABLE kuv_em_config
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT kuv_em_config EQUAL 0 OR NOT EXISTS "${KUV_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten.cmake: em-config names no emscripten (install the emscripten package)")
endif()
include("${KUV_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# The sysroot holds zlib, minizip and LZ4, built from Debian's sources.
set(KUV_WEB_SYSROOT "" CACHE PATH "Target libraries built by scripts/web_sysroot.sh")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KUV_WEB_SYSROOT)
if(KUV_WEB_SYSROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KUV_WEB_SYSROOT})
  # pkg-config sees the sysroot's .pc files and nothing of the build machine.
  set(ENV{PKG_CONFIG_LIBDIR} ${KUV_WEB_SYSROOT}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
