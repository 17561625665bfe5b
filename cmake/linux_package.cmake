# A Linux desktop install and its Debian package:
#   cmake --install BUILD [--prefix DIR]   the two programs, the bundled ROM
#       set, a menu entry that plays it, the icon, the AppStream metadata,
#       the manual pages, the copyright and the changelog
#   cpack -G DEB (in BUILD)                kuvpac_VERSION_amd64.deb, which
#       scripts/package.sh makes
include(GNUInstallDirs)

# The application's reverse-DNS name: the menu entry's, the metadata's and
# the icon's file name. Software centres key their records on it, so it
# should not change once a release is out.
set(KUV_APP_ID "org.kuvpac.kuvpac" CACHE STRING "The application's reverse-DNS identifier")
set(KUV_PACKAGE_MAINTAINER "The kuvpac developers <kuvpac@example.org>"
    CACHE STRING "The Debian package's maintainer, NAME <ADDRESS>")
set(kuv_linux_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
find_program(KUV_GZIP gzip REQUIRED)

# Bound before the programs start, not when a symbol is first called, and
# read-only after relocation: the installed programs' GOT cannot be
# overwritten.
foreach(program kuvpac kuvpac-headless)
  target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
endforeach()

install(TARGETS kuvpac kuvpac-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/demo/PUCKMAN.PAC DESTINATION ${CMAKE_INSTALL_DATADIR}/kuvpac)
foreach(size ${KUV_ICON_SIZES})
  install(FILES ${KUV_ICON_PREFIX}${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${KUV_APP_ID}.png)
endforeach()
configure_file(${kuv_linux_dir}/kuvpac.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${KUV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KUV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kuv_linux_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The menu entry and the manual pages name the installed programs and ROM
# set, so they are written when they are installed, for the prefix of that
# install (cpack installs under /usr whatever prefix the build has). The
# manual pages and the changelog go in compressed, as Debian keeps them.
install(CODE "
  set(KUV_SOURCE_DIR \"${kuv_linux_dir}\")
  set(KUV_OUTPUT_DIR \"${PROJECT_BINARY_DIR}/packaging/installed\")
  set(KUV_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KUV_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(KUV_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(KUV_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(KUV_APP_ID \"${KUV_APP_ID}\")
  set(KUV_GZIP \"${KUV_GZIP}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_linux_pages.cmake\")
")

set(CPACK_PACKAGE_NAME kuvpac)
set(CPACK_PACKAGE_VENDOR "The kuvpac developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "emulator of the Pac-Man arcade board, with a maze game of its own")
# The long description, one line of the control file each (at most 80
# characters, as Debian asks); "." alone is an empty line.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kuvpac emulates the Pac-Man arcade board in one desktop window: its Z80"
  "processor, memory map, latches and input ports, the vertical-blank"
  "interrupt, tile and sprite video and the waveform sound generator, in real"
  "time at 60 frames per second, with save states, scaled and full-screen"
  "windows, game controllers and sound."
  "."
  "No original ROM comes with it. The package brings KUV MAZE, a small maze"
  "game written for this board by the kuvpac project, which the menu entry"
  "plays; kuvpac plays one's own ROM set from the folder that holds it, or"
  "with --rom. kuvpac-headless runs the same emulator without a window, for"
  "scripts, tests and benchmarks.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KUV_PACKAGE_MAINTAINER}")
# Debian's section for emulators, whose programs live in /usr/bin (a package
# in "games" must keep its programs in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (SDL2, minizip, zlib, libpng, LZ4, the C and C++
# libraries) as dpkg-shlibdeps finds them in the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed under DESTDIR with the real prefix, so the files written at
# install time name /usr, not the staging directory.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
