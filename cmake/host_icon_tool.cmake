# The icon tools (data/windows/icon_tool: quillop_make_ico and quillop_make_icons) built for
# the machine that builds, for the builds whose own programs cannot run there: Windows, cross-
# compiled on Linux, and the browser page, built with Emscripten. They are made apart, with
# that machine's own compiler and Cairo, in an environment free of the cross build's
# pkg-config and compilers.
#
#   quillop_host_icon_tool(<target> <folder>)
#
# defines the external project <target>, which leaves both programs in <folder>.
include(ExternalProject)

function(quillop_host_icon_tool target folder)
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/windows/icon_tool
    BINARY_DIR ${folder}
    CONFIGURE_COMMAND
      ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
      --unset=PKG_CONFIG_SYSROOT_DIR --unset=CC --unset=CXX
      ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> "-G${CMAKE_GENERATOR}"
      -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    INSTALL_COMMAND ""
    # The sources it shares with the game are not the external project's to watch: ask it
    # every time (a no-op when nothing changed).
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${folder}/quillop_make_ico${CMAKE_HOST_EXECUTABLE_SUFFIX}
                     ${folder}/quillop_make_icons${CMAKE_HOST_EXECUTABLE_SUFFIX})
endfunction()
