# build-win/kuvpac-windows.zip: what a Windows user unzips and plays. The two
# programs, the bundled ROM set beside them (the window program reads
# PUCKMAN.PAC from the folder it starts in, which is its own when it is
# double-clicked) and a short text on how to play, with Windows line ends.
set(kuv_package_zip ${PROJECT_BINARY_DIR}/kuvpac-windows.zip)
set(kuv_package_dir ${PROJECT_BINARY_DIR}/package)
set(kuv_package_text ${PROJECT_SOURCE_DIR}/packaging/windows/how-to-play.txt)
set(kuv_package_files kuvpac.exe kuvpac-headless.exe PUCKMAN.PAC HOW-TO-PLAY.txt)

add_custom_command(
  OUTPUT ${kuv_package_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kuv_package_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kuv_package_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kuvpac> $<TARGET_FILE:kuvpac-headless>
          ${PROJECT_BINARY_DIR}/demo/PUCKMAN.PAC ${kuv_package_dir}
  COMMAND ${CMAKE_COMMAND} -DIN=${kuv_package_text} -DOUT=${kuv_package_dir}/HOW-TO-PLAY.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kuv_package_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${kuv_package_dir}
          ${CMAKE_COMMAND} -E tar cf ${kuv_package_zip} --format=zip ${kuv_package_files}
  DEPENDS kuvpac kuvpac-headless demo_romset ${kuv_package_text}
          ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Packing kuvpac-windows.zip")
add_custom_target(windows_zip ALL DEPENDS ${kuv_package_zip})
