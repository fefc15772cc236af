# The game as one page for a browser, built with Emscripten (Debian's emscripten package,
# through the `web` preset). Included by the top-level CMakeLists.txt in place of everything
# desktop: beneath the game and the libraries free of any platform (cmake/libraries.cmake, the same
# as the desktop's), the web backend (src/platform/web), the page (web/), and the unit tests
# that run outside a page, under Node.
#
#   cmake --preset web && cmake --build --preset web    # or: bash scripts/build-web.sh
#
# Emscripten needs, from its environment (the preset and the scripts set them):
# NODE_PATH=/usr/share/nodejs (Debian's Node modules, which its own Node does not look in),
# and a writable cache for the system libraries it builds on first use (EM_CACHE, and
# EM_FROZEN_CACHE empty: the package's own cache is read-only and frozen).

set(QUILLOP_WEB_DIST_DIR "${PROJECT_SOURCE_DIR}/dist" CACHE PATH
    "Where the page's folder and its zip go")

# The web backend: the page's window, Canvas 2D, Web Audio and random numbers, and what of
# it runs outside a page too (key names, the world's size, the tones' strands, the
# controllers' presses).
quillop_library(quillop_web FOLDERS platform/web SOURCES
  src/platform/web/web_window.cpp
  src/platform/web/web_renderer.cpp
  src/platform/web/web_sound.cpp
  src/platform/web/web_keys.cpp
  src/platform/web/tone_strands.cpp
  src/platform/web/web_pads.cpp
  src/platform/web/page_world.cpp
  src/platform/web/scene_words.cpp
  src/platform/web/duel_window.cpp
  src/platform/web/web_duel.cpp
  src/platform/web/web_hmac.cpp
)
target_link_libraries(quillop_web PUBLIC quillop_api quillop_loop quillop_random quillop_audio
                                         quillop_input quillop_duel
                                  PRIVATE quillop_keys quillop_render)

# The page's program: quillop.js, the WebAssembly inside it, loaded by web/index.html.
add_executable(quillop src/main/main_web.cpp)
set_target_properties(quillop PROPERTIES SUFFIX ".js")
target_link_libraries(quillop PRIVATE quillop_game quillop_fresh_world quillop_web)
# The page's JavaScript, one browser capability a file (web_page.h says which is which).
set(quillop_web_libraries
  web_page.js
  web_keys.js
  web_fingers.js
  web_pads.js
  web_timer.js
  web_renderer.js
  web_sound.js
  web_random.js
  scene_words.js
  duel_room.js
  duel_signal.js
  duel_peer.js
  duel_join.js
  duel_panel.js
)
list(TRANSFORM quillop_web_libraries PREPEND ${PROJECT_SOURCE_DIR}/src/platform/web/)
set_property(TARGET quillop APPEND PROPERTY LINK_DEPENDS ${quillop_web_libraries})
foreach(library IN LISTS quillop_web_libraries)
  target_link_options(quillop PRIVATE "--js-library=${library}")
endforeach()
target_link_options(quillop PRIVATE
  # A page in a browser, nothing else: no files, no threads (no SharedArrayBuffer, so any
  # static host serves it), a fixed heap far larger than the game needs.
  "-sENVIRONMENT=web"
  # The WebAssembly inside the script, so that the page fetches nothing: browsers refuse
  # to fetch a .wasm beside a page opened from disk (file://), but run its scripts.
  "-sSINGLE_FILE=1"
  "-sFILESYSTEM=0"
  "-sMALLOC=emmalloc"
  "-sINITIAL_MEMORY=16MB"
  "-sEXPORTED_FUNCTIONS=_main,_quillop_web_key,_quillop_web_timer,_quillop_web_layout,_quillop_web_shown,_quillop_web_pad,_quillop_web_finger_down,_quillop_web_finger_up,_quillop_web_fingers_lost,_quillop_web_action,_quillop_web_new_game,_quillop_web_sound_flush,_quillop_web_duel_begin,_quillop_web_duel_buffer,_quillop_web_duel_message,_quillop_web_duel_lost,_quillop_web_duel_leave,_quillop_web_hmac_buffer,_quillop_web_hmac"
  "-sINCOMING_MODULE_JS_API=onAbort"
)

# The page's icons for home screens and app lists, drawn at build time by the same code as
# the desktop's. That code draws with Cairo, which the WebAssembly build has not: the icon
# tool is built apart for the machine that builds, as for the Windows build's .ico. optipng
# then packs them losslessly (a fifth smaller): the page's whole folder is to stay within
# 100 KB gzipped (it measures 93.4 KB, BENCHMARKS.md).
find_program(QUILLOP_OPTIPNG optipng REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/host_icon_tool.cmake)
set(quillop_web_make_icons ${CMAKE_BINARY_DIR}/icon_tool/quillop_make_icons)
quillop_host_icon_tool(quillop_web_icon_tool ${CMAKE_BINARY_DIR}/icon_tool)
set(quillop_web_icons ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png)
add_custom_command(
  OUTPUT ${quillop_web_icons}
  COMMAND ${quillop_web_make_icons} --png 192 ${CMAKE_BINARY_DIR}/icon-192.png
  COMMAND ${quillop_web_make_icons} --png 512 ${CMAKE_BINARY_DIR}/icon-512.png
  COMMAND ${QUILLOP_OPTIPNG} -quiet -o2 -strip all ${quillop_web_icons}
  DEPENDS quillop_web_icon_tool ${quillop_web_make_icons}
  COMMENT "Drawing the page's icons")

# The folder for a static host, and its zip: the page, its program, its manifest and icons,
# where a duel finds its relay and ICE servers (relay.json, docs/relay.md; the service worker
# leaves it out, so that a host's edit holds at once), and the service worker that keeps the
# rest for offline play, named for this build's files.
set(quillop_web_name quillop-${PROJECT_VERSION}-web)
set(quillop_web_folder ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name})
set(quillop_web_page_files ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/icon.svg
    ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${PROJECT_SOURCE_DIR}/web/relay.json)
set(quillop_web_worker ${PROJECT_SOURCE_DIR}/web/service-worker.js)
add_custom_command(
  OUTPUT ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${quillop_web_page_files} ${quillop_web_icons}
          $<TARGET_FILE:quillop> ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${quillop_web_folder} -DTEMPLATE=${quillop_web_worker}
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${quillop_web_name}.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf ${quillop_web_name}.zip --format=zip ${quillop_web_name}
  WORKING_DIRECTORY ${QUILLOP_WEB_DIST_DIR}
  DEPENDS quillop ${quillop_web_page_files} ${quillop_web_icons} ${quillop_web_worker}
          ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Putting the page together in ${quillop_web_folder}"
  VERBATIM)
add_custom_target(quillop_web_dist ALL DEPENDS ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name}.zip)

# The unit tests that need no page, as WebAssembly under Node: every test of tests/ whose
# headers all come from libraries this build has (the game, the interfaces, what every backend
# shares, the command line) and that starts no thread, which a page has none of; and the web
# backend's own (tests/web). The others test the desktop's backends, or start threads
# (tone_mixer).
include(CTest)
if(NOT BUILD_TESTING)
  return()
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB quillop_unit_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB quillop_web_own_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/*_test.cpp)
set(quillop_web_test_sources)
foreach(test IN LISTS quillop_unit_tests)
  quillop_libraries_included(${test} libraries outside)
  file(STRINGS ${test} threads REGEX "^#include <thread>")
  if(NOT outside AND NOT threads)
    list(APPEND quillop_web_test_sources ${test})
  endif()
endforeach()
add_executable(quillop_web_tests tests/support/virtual_platform.cpp ${quillop_web_test_sources}
                                 ${quillop_web_own_tests})
target_include_directories(quillop_web_tests PRIVATE tests)
target_link_libraries(quillop_web_tests PRIVATE quillop_game quillop_loop quillop_keys
                      quillop_audio quillop_input quillop_render quillop_random quillop_options quillop_web
                      quillop_fresh_world gtest gtest_main)
target_link_options(quillop_web_tests PRIVATE "-sENVIRONMENT=node" "-sEXIT_RUNTIME=1"
                    "-sALLOW_MEMORY_GROWTH=1" "-sMALLOC=emmalloc")
find_program(QUILLOP_NODE node REQUIRED)
# Node 20's fetch would take the .wasm's path for an address.
add_test(NAME web_unit COMMAND ${QUILLOP_NODE} --no-experimental-fetch
                               $<TARGET_FILE:quillop_web_tests>)
set_tests_properties(web_unit PROPERTIES LABELS unit)
