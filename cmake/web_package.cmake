# build-web/kuvpac-web.zip: the page as it goes on a static web server. The
# page, its style and script, the program (kuvpac.js and kuvpac.wasm) and
# the bundled ROM set beside them, which the page fetches at start. The
# same files are laid out in build-web/site/ for a look without unpacking.
set(kuv_web_zip ${PROJECT_BINARY_DIR}/kuvpac-web.zip)
set(kuv_web_site ${PROJECT_BINARY_DIR}/site)
set(kuv_web_page_dir ${PROJECT_SOURCE_DIR}/app/web)
set(kuv_web_page_files ${kuv_web_page_dir}/index.html ${kuv_web_page_dir}/kuvpac.css
                       ${kuv_web_page_dir}/kuvpac-page.js)
set(kuv_web_files index.html kuvpac.css kuvpac-page.js kuvpac.js kuvpac.wasm PUCKMAN.PAC)

add_custom_command(
  OUTPUT ${kuv_web_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kuv_web_site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kuv_web_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${kuv_web_page_files} $<TARGET_FILE:kuvpac>
          $<TARGET_FILE_DIR:kuvpac>/kuvpac.wasm ${PROJECT_BINARY_DIR}/demo/PUCKMAN.PAC ${kuv_web_site}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kuv_web_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${kuv_web_site}
          ${CMAKE_COMMAND} -E tar cf ${kuv_web_zip} --format=zip ${kuv_web_files}
  DEPENDS kuvpac demo_romset ${kuv_web_page_files}
  COMMENT "Packing kuvpac-web.zip")
add_custom_target(web_zip ALL DEPENDS ${kuv_web_zip})
