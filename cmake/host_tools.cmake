# A cross build still makes the bundled ROM set during the build, so the
# tools that draw, lay out and pack it must run on the build machine: this
# builds them from the same sources with the build machine's compiler, in a
# build tree of their own under this one. The ROM set then comes out of the
# same programs as in a native build, byte for byte.
include(ExternalProject)

set(KUV_HOST_TOOLS_DIR ${PROJECT_BINARY_DIR}/host/demo/tools)
set(kuv_host_tool_names make_graphics make_maze pack_romset)
set(kuv_host_tool_files)
foreach(tool ${kuv_host_tool_names})
  list(APPEND kuv_host_tool_files ${KUV_HOST_TOOLS_DIR}/${tool})
endforeach()

ExternalProject_Add(kuv_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/host
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKUV_HOST_TOOLS_ONLY=ON
  INSTALL_COMMAND ""
  # The host tree tracks the tools' sources itself; asking it every time
  # costs a make pass that finds nothing to do.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${kuv_host_tool_files})
