# The Windows program's own resources (data/windows/quillop.rc): its icon, drawn at build time
# by the same code as the Linux icons and the window's; its file details, with the project's
# version and the copyright line of LICENSE; and its manifest. windres compiles them for
# MinGW, rc for MSVC.
enable_language(RC)
set(quillop_resources ${CMAKE_BINARY_DIR}/windows)

# The copyright line and its holder, as LICENSE has them, so that the two cannot drift apart.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUILLOP_COPYRIGHT REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
if(NOT QUILLOP_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" for the program's file details")
endif()
string(REGEX REPLACE "^Copyright \\(c\\) " "" QUILLOP_COPYRIGHT_HOLDER "${QUILLOP_COPYRIGHT}")
# Windows keeps four numbers; the project names three or fewer.
foreach(part PATCH TWEAK)
  set(QUILLOP_VERSION_${part} "${PROJECT_VERSION_${part}}")
  if(QUILLOP_VERSION_${part} STREQUAL "")
    set(QUILLOP_VERSION_${part} 0)
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/data/windows/version_info.h.in
               ${quillop_resources}/quillop_version_info.h @ONLY)

# The icon tool runs where the build runs. Built for Windows by a cross-compiler it could not,
# so a cross build makes it for the build machine apart, with that machine's own compiler and
# Cairo (data/windows/icon_tool), in an environment free of the Windows libraries' pkg-config.
if(CMAKE_CROSSCOMPILING)
  include(${PROJECT_SOURCE_DIR}/cmake/host_icon_tool.cmake)
  set(icon_tool_dir ${quillop_resources}/icon_tool)
  set(make_ico ${icon_tool_dir}/quillop_make_ico${CMAKE_HOST_EXECUTABLE_SUFFIX})
  quillop_host_icon_tool(quillop_icon_tool ${icon_tool_dir})
  set(make_ico_target quillop_icon_tool)
else()
  add_executable(quillop_make_ico data/windows/make_ico.cpp)
  target_link_libraries(quillop_make_ico PRIVATE quillop_cairo PkgConfig::CAIRO)
  set(make_ico $<TARGET_FILE:quillop_make_ico>)
  set(make_ico_target quillop_make_ico)
endif()
add_custom_command(OUTPUT ${quillop_resources}/quillop.ico
                   COMMAND ${make_ico} ${quillop_resources}/quillop.ico
                   DEPENDS ${make_ico_target} ${make_ico}
                   COMMENT "Drawing the icon for Windows")

set(quillop_rc ${PROJECT_SOURCE_DIR}/data/windows/quillop.rc)
target_sources(quillop PRIVATE ${quillop_rc} ${quillop_resources}/quillop.ico)
# The resource compiler finds the made files and the manifest on its include path.
target_include_directories(quillop PRIVATE
  $<$<COMPILE_LANGUAGE:RC>:${quillop_resources};${PROJECT_SOURCE_DIR}/data/windows>)
set_source_files_properties(${quillop_rc} PROPERTIES OBJECT_DEPENDS
  "${quillop_resources}/quillop.ico;${quillop_resources}/quillop_version_info.h;${PROJECT_SOURCE_DIR}/data/windows/quillop.manifest")
if(MSVC)
  # The manifest comes from the .rc; the linker's own would be a second one.
  target_link_options(quillop PRIVATE /MANIFEST:NO)
endif()
