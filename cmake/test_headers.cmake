# GoogleTest's header costs every test source one to two seconds to read,
# more than many of the tests themselves. It is precompiled once per build
# and every target in the test folders that links GoogleTest reads that
# precompiled header: tests added later get it without a line of their own.
#
# The compiler takes a precompiled header only where the macros it was made
# with are defined as they are in the source reading it, and warnings are
# errors: a library's compile flags (SDL's -D_REENTRANT, say) reach the
# system headers. So the tests are grouped by the compile definitions and
# options that the imported libraries they link bring with them, and each
# group gets a header made with those. A target that must read the header
# itself (flags of its own that meet the system headers) sets the property
# KUV_OWN_TEST_HEADERS.

# The targets of DIR and of every folder below it, into OUT.
function(kuv_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kuv_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The imported targets that TARGET links, directly or through others, into
# OUT (sorted, each once).
function(kuv_imported_links target out)
  set(seen)
  set(imported)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(is_imported ${t} IMPORTED)
    if(is_imported)
      list(APPEND imported ${t})
    endif()
    set(links)
    get_target_property(type ${t} TYPE)
    if(NOT is_imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  list(SORT imported)
  set(${out} ${imported} PARENT_SCOPE)
endfunction()

# Every target below DIR that links GoogleTest reads the precompiled header
# of its group.
function(kuv_precompile_test_headers dir)
  kuv_targets_below(${dir} targets)
  set(groups)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(own ${target} KUV_OWN_TEST_HEADERS)
    get_target_property(sources ${target} SOURCES)
    kuv_imported_links(${target} imported)
    if(own OR NOT sources OR NOT imported MATCHES "GTest::")
      continue()
    endif()
    # The group: what the imported libraries add to a compile.
    set(flags)
    set(bringers)
    foreach(lib ${imported})
      get_target_property(defs ${lib} INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(opts ${lib} INTERFACE_COMPILE_OPTIONS)
      if(defs OR opts)
        list(APPEND flags "${defs}|${opts}")
        list(APPEND bringers ${lib})
      endif()
    endforeach()
    string(MD5 key "${flags}")
    string(SUBSTRING ${key} 0 8 key)
    set(header kuv_test_headers_${key})
    if(NOT TARGET ${header})
      set(source ${PROJECT_BINARY_DIR}/${header}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled test header's own source.\n")
      add_library(${header} OBJECT ${source})
      target_link_libraries(${header} PRIVATE GTest::gtest ${bringers})
      target_precompile_headers(${header} PRIVATE <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${header})
  endforeach()
endfunction()
