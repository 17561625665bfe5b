# Run by `cmake --install` and cpack (cmake/linux_package.cmake): writes the
# menu entry and the manual pages for the prefix of this install and
# installs them and the changelog, the pages and the changelog compressed as
# Debian keeps them.
foreach(dir BINDIR DATADIR MANDIR DOCDIR)
  if(NOT IS_ABSOLUTE "${KUV_${dir}}")
    set(KUV_${dir} "${CMAKE_INSTALL_PREFIX}/${KUV_${dir}}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${KUV_OUTPUT_DIR}")

# A path as one argument of the menu entry's command line: quoted where it
# holds a character the entry's Exec key reserves. A path with one of the
# characters that need escaping even inside quotes is refused.
function(kuv_exec_argument path variable)
  if(path MATCHES "[\"`$\\%]")
    message(FATAL_ERROR "the menu entry's command cannot name ${path}: "
                        "install under a prefix without \" ` $ \\ or %")
  endif()
  if(path MATCHES "[ \t\n'<>~|&;*?#()]")
    set(path "\"${path}\"")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
kuv_exec_argument("${KUV_BINDIR}/kuvpac" KUV_EXEC_PROGRAM)
kuv_exec_argument("${KUV_DATADIR}/kuvpac/PUCKMAN.PAC" KUV_EXEC_ROM)
configure_file("${KUV_SOURCE_DIR}/kuvpac.desktop.in" "${KUV_OUTPUT_DIR}/${KUV_APP_ID}.desktop"
               @ONLY)
file(INSTALL "${KUV_OUTPUT_DIR}/${KUV_APP_ID}.desktop" DESTINATION "${KUV_DATADIR}/applications")

# gzip -n keeps no name or time in the file, so the same input always gives
# the same package.
function(kuv_install_compressed file destination)
  get_filename_component(name "${file}" NAME)
  execute_process(COMMAND "${KUV_GZIP}" -9nf "${KUV_OUTPUT_DIR}/${name}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${KUV_OUTPUT_DIR}/${name}")
  endif()
  file(INSTALL "${KUV_OUTPUT_DIR}/${name}.gz" DESTINATION "${destination}")
endfunction()

foreach(page kuvpac.6 kuvpac-headless.6)
  configure_file("${KUV_SOURCE_DIR}/${page}.in" "${KUV_OUTPUT_DIR}/${page}" @ONLY)
  kuv_install_compressed("${page}" "${KUV_MANDIR}/man6")
endforeach()
configure_file("${KUV_SOURCE_DIR}/changelog" "${KUV_OUTPUT_DIR}/changelog" COPYONLY)
kuv_install_compressed(changelog "${KUV_DOCDIR}")
