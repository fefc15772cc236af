# The game as one page for a browser, built with Emscripten (Debian's emscripten package,
# through the `web` preset). Included by the top-level CMakeLists.txt in place of everything
# desktop: the game's own code unchanged, the web backend beneath it (src/platform/web), the
# page (web/), and the unit tests that run outside a page, under Node.
#
#   cmake --preset web && cmake --build --preset web    # or: bash scripts/build-web.sh
#
# Emscripten needs, from its environment (the preset and the scripts set them):
# NODE_PATH=/usr/share/nodejs (Debian's Node modules, which its own Node does not look in),
# and a writable cache for the system libraries it builds on first use (EM_CACHE, and
# EM_FROZEN_CACHE empty: the package's own cache is read-only and frozen).

set(QUILLOP_WEB_DIST_DIR "${PROJECT_SOURCE_DIR}/dist" CACHE PATH
    "Where the page's folder and its zip go")

if(QUILLOP_WERROR)
  set(quillop_web_werror -Werror)
endif()
set(quillop_web_warnings -Wall -Wextra -Wpedantic ${quillop_web_werror})

# The game: everything it decides, free of any platform, as on the desktop.
file(GLOB quillop_web_game_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/shell/*.cpp
     ${PROJECT_SOURCE_DIR}/src/playfield/*.cpp
     ${PROJECT_SOURCE_DIR}/src/presentation/*.cpp)
add_library(quillop_game STATIC
  ${quillop_web_game_sources}
  src/platform/api/canvas.cpp
  src/platform/loop/timer_queue.cpp
)
target_include_directories(quillop_game PUBLIC src)
target_compile_options(quillop_game PRIVATE ${quillop_web_warnings})

# What of the web backend runs outside a page too: key names, the world's size, the fingers'
# keys, the tones' strands, the desktop's tone samples.
add_library(quillop_web_logic STATIC
  src/platform/web/web_keys.cpp
  src/platform/web/page_world.cpp
  src/platform/input/touch_halves.cpp
  src/platform/keys/character_keysyms.cpp
  src/platform/web/tone_strands.cpp
  src/platform/audio/tone_mixer.cpp
)
target_include_directories(quillop_web_logic PUBLIC src)
target_compile_options(quillop_web_logic PRIVATE ${quillop_web_warnings})

# The page's program: quillop.js and quillop.wasm, loaded by web/index.html.
add_executable(quillop
  src/main/main_web.cpp
  src/platform/web/web_window.cpp
  src/platform/web/web_renderer.cpp
  src/platform/web/web_sound.cpp
  src/platform/web/web_random.cpp
)
set_target_properties(quillop PROPERTIES SUFFIX ".js")
target_compile_options(quillop PRIVATE ${quillop_web_warnings})
target_link_libraries(quillop PRIVATE quillop_game quillop_web_logic)
set(quillop_web_library ${PROJECT_SOURCE_DIR}/src/platform/web/web_page.js)
set_property(TARGET quillop APPEND PROPERTY LINK_DEPENDS ${quillop_web_library})
target_link_options(quillop PRIVATE
  "--js-library=${quillop_web_library}"
  # A page in a browser, nothing else: no files, no threads (no SharedArrayBuffer, so any
  # static host serves it), a fixed heap far larger than the game needs.
  "-sENVIRONMENT=web"
  "-sFILESYSTEM=0"
  "-sMALLOC=emmalloc"
  "-sINITIAL_MEMORY=16MB"
  "-sEXPORTED_FUNCTIONS=_main,_quillop_web_key,_quillop_web_timer,_quillop_web_layout,_quillop_web_shown,_quillop_web_finger_down,_quillop_web_finger_up,_quillop_web_fingers_lost,_quillop_web_action,_quillop_web_new_game"
  "-sINCOMING_MODULE_JS_API=onAbort"
)

# The folder for a static host, and its zip: the page, its program and the icon.
set(quillop_web_name quillop-${PROJECT_VERSION}-web)
set(quillop_web_folder ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name})
add_custom_command(
  OUTPUT ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html
          ${PROJECT_SOURCE_DIR}/web/icon.svg $<TARGET_FILE:quillop>
          $<TARGET_FILE_DIR:quillop>/quillop.wasm ${quillop_web_folder}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${quillop_web_name}.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf ${quillop_web_name}.zip --format=zip ${quillop_web_name}
  WORKING_DIRECTORY ${QUILLOP_WEB_DIST_DIR}
  DEPENDS quillop ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/icon.svg
  COMMENT "Putting the page together in ${quillop_web_folder}"
  VERBATIM)
add_custom_target(quillop_web_dist ALL DEPENDS ${QUILLOP_WEB_DIST_DIR}/${quillop_web_name}.zip)

# The unit tests that need no page, as WebAssembly under Node: the game on the headless
# platform, the canvas model, the timer queue, the fingers' keys, and the web backend's key
# names, world size and strands.
# Left out are the tests of the desktop's backends (renderer, text_layout, icon_art, sdl_*,
# precise_waits, system_devices) and those that start threads, which a page has none of
# (death_effects, for its one case on the real SystemThreads; tone_mixer).
include(CTest)
if(NOT BUILD_TESTING)
  return()
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB quillop_web_own_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/*_test.cpp)
add_executable(quillop_web_tests
  tests/support/virtual_platform.cpp
  tests/birds_test.cpp
  tests/canvas_test.cpp
  tests/collisions_test.cpp
  tests/options_test.cpp
  tests/pipes_test.cpp
  tests/property_test.cpp
  tests/shell_test.cpp
  tests/texts_test.cpp
  tests/timer_queue_test.cpp
  tests/touch_halves_test.cpp
  src/main/options.cpp
  ${quillop_web_own_tests}
)
target_include_directories(quillop_web_tests PRIVATE tests)
target_compile_definitions(quillop_web_tests PRIVATE QUILLOP_VERSION="${PROJECT_VERSION}")
target_compile_options(quillop_web_tests PRIVATE ${quillop_web_warnings})
target_link_libraries(quillop_web_tests PRIVATE quillop_game quillop_web_logic gtest gtest_main)
target_link_options(quillop_web_tests PRIVATE "-sENVIRONMENT=node" "-sEXIT_RUNTIME=1"
                    "-sALLOW_MEMORY_GROWTH=1" "-sMALLOC=emmalloc")
find_program(QUILLOP_NODE node REQUIRED)
# Node 20's fetch would take the .wasm's path for an address.
add_test(NAME web_unit COMMAND ${QUILLOP_NODE} --no-experimental-fetch
                               $<TARGET_FILE:quillop_web_tests>)
set_tests_properties(web_unit PROPERTIES LABELS unit)
