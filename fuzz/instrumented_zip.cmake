# The archive parser under the fuzzer's eyes: minizip's reader and zlib,
# compiled from Debian's own source packages with the same coverage
# instrumentation and sanitizers as the fuzz targets. Linked against the
# system's libraries instead, the fuzzer would see none of the code that
# parses the untrusted archive.
#
# The sources are fetched once into the build tree by scripts/debian_source.sh
# and kept there: a later configure finds them unpacked and fetches nothing.
if(NOT CMAKE_C_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KUV_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

set(KUV_DEBIAN_SOURCE_DIR ${PROJECT_BINARY_DIR}/debian-src)
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian_source.sh ${KUV_DEBIAN_SOURCE_DIR}
          minizip/bookworm zlib/bookworm
  OUTPUT_VARIABLE unpacked
  RESULT_VARIABLE fetched
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "KUV_FUZZ: cannot fetch the minizip and zlib sources")
endif()
string(REPLACE "\n" ";" unpacked "${unpacked}")
foreach(dir IN LISTS unpacked)
  get_filename_component(name ${dir} NAME)
  if(name MATCHES "^minizip-")
    set(minizip_dir ${dir})
  elseif(name MATCHES "^zlib-")
    set(zlib_dir ${dir})
  endif()
endforeach()
if(NOT minizip_dir OR NOT zlib_dir)
  message(FATAL_ERROR "KUV_FUZZ: the minizip and zlib sources did not unpack")
endif()
message(STATUS "Instrumented zip reader from ${minizip_dir} and ${zlib_dir}")

# Foreign code: its own warnings are not ours to fail on (-w), but it carries
# the fuzzer's edge counters and the sanitizers like the code that calls it.
set(instrumented_flags -w -fsanitize=fuzzer-no-link,address,undefined)

set(zlib_files
  adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c
  infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c)
list(TRANSFORM zlib_files PREPEND ${zlib_dir}/)
add_library(kuv_fuzz_zlib STATIC ${zlib_files})
target_include_directories(kuv_fuzz_zlib PUBLIC ${zlib_dir})
# What zlib's own build finds on this system.
target_compile_definitions(kuv_fuzz_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H _LARGEFILE64_SOURCE=1)
target_compile_options(kuv_fuzz_zlib PRIVATE ${instrumented_flags})

add_library(kuv_fuzz_minizip STATIC ${minizip_dir}/ioapi.c ${minizip_dir}/unzip.c)
target_include_directories(kuv_fuzz_minizip PUBLIC ${minizip_dir})
target_link_libraries(kuv_fuzz_minizip PUBLIC kuv_fuzz_zlib)
target_compile_options(kuv_fuzz_minizip PRIVATE ${instrumented_flags})

add_library(kuv_unzip INTERFACE)
target_link_libraries(kuv_unzip INTERFACE kuv_fuzz_minizip)
