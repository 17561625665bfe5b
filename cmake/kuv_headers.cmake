# kuv_export_headers(TARGET PATTERN...): TARGET's include folder holds the
# headers that match the patterns (paths below the source tree, such as
# engine/*.h) and nothing else, under their paths from the top of the tree,
# so "engine/display.h" is included as ever but a library that links TARGET
# sees only TARGET's own headers, not the rest of the tree. The folder is a
# tree of symbolic links in the build tree, made again at every configure.
function(kuv_export_headers target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(pattern IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${pattern})
    foreach(header IN LISTS headers)
      get_filename_component(folder ${root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC COPY_ON_ERROR)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
