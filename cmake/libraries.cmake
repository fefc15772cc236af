# The source tree's libraries, static ones, and those of them free of any platform library,
# which the desktop's build and the page's share. Included by the top-level CMakeLists.txt
# before either build's own libraries.
#
# A library's headers are seen only by the targets that link it: each library has an include
# tree of its own in the build folder (libraries/<library>/), holding links to just its folders
# (or single headers) under their names in src/, and that tree is the only include path it
# gives. So a file that includes a header of a library its own does not link fails to build
# ("No such file or directory"), instead of being found in a review. Where the file system
# cannot link (a Windows folder without the right to make symbolic links), every library falls
# back to src/ as its include path, and the direction is no longer checked there.

set(quillop_libraries_dir ${CMAKE_BINARY_DIR}/libraries)

# quillop_library(<library> [FOLDERS <folder>...] [HEADERS <header>...] SOURCES <source>...)
# Folders and headers are paths under src/: what the library lets the targets that link it
# see.
function(quillop_library library)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;HEADERS;SOURCES")
  set(tree ${quillop_libraries_dir}/${library})
  foreach(path IN LISTS arg_FOLDERS arg_HEADERS)
    set_property(GLOBAL APPEND PROPERTY quillop_library_paths "${path}=${library}")
    if(tree STREQUAL "${PROJECT_SOURCE_DIR}/src")
      continue()
    endif()
    get_filename_component(parent ${tree}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${tree}/${path} RESULT failed SYMBOLIC)
    if(failed)
      message(WARNING "Cannot link ${tree}/${path} (${failed}): the libraries' include directions "
                      "are not checked in this build")
      set(tree ${PROJECT_SOURCE_DIR}/src)
    endif()
  endforeach()
  add_library(${library} STATIC ${arg_SOURCES})
  target_include_directories(${library} PUBLIC ${tree})
endfunction()

# The libraries whose headers `source` includes (folders and headers under src/, through the
# libraries of this build), in `libraries`; in `outside`, the includes that no library of this build
# holds. A test's include of its support (tests/support/) counts with what that includes.
# Includes in angle brackets count as neither.
function(quillop_libraries_included source libraries outside)
  get_property(paths GLOBAL PROPERTY quillop_library_paths)
  file(STRINGS ${source} lines REGEX "^#include \"")
  set(found)
  set(missing)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(header MATCHES "^support/" AND EXISTS ${PROJECT_SOURCE_DIR}/tests/${header})
      quillop_libraries_included(${PROJECT_SOURCE_DIR}/tests/${header} support_libraries
                                 support_outside)
      list(APPEND found ${support_libraries})
      list(APPEND missing ${support_outside})
      continue()
    endif()
    set(owner)
    foreach(entry IN LISTS paths)
      string(REPLACE "=" ";" entry "${entry}")
      list(GET entry 0 path)
      list(GET entry 1 library)
      string(LENGTH "${path}/" length)
      string(SUBSTRING "${header}" 0 ${length} start)
      if(header STREQUAL path OR start STREQUAL "${path}/")
        set(owner ${library})
      endif()
    endforeach()
    if(owner)
      list(APPEND found ${owner})
    else()
      list(APPEND missing ${header})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${libraries} ${found} PARENT_SCOPE)
  set(${outside} ${missing} PARENT_SCOPE)
endfunction()

# The interfaces the game sees: its window, drawing surface and devices.
quillop_library(quillop_api FOLDERS platform/api SOURCES src/platform/api/canvas.cpp)

# The game itself: everything it decides, free of any platform.
quillop_library(quillop_game FOLDERS shell SOURCES
  src/shell/hovra2_player.cpp
  src/shell/game_loop.cpp
  src/shell/key_press.cpp
  src/playfield/birds.cpp
  src/playfield/pipes.cpp
  src/playfield/collisions.cpp
  src/presentation/texts.cpp
  src/presentation/death_effects.cpp
  src/shell/duel_game.cpp
)
target_link_libraries(quillop_game PUBLIC quillop_api quillop_duel)

# What every backend shares, free of any library, a library each: quillop_loop (the one timer
# queue and the passes' stamps), quillop_keys (keys' names and the full-screen key),
# quillop_audio (the tones' mixer), quillop_input (below), quillop_render (what every
# renderer shares: which shapes are drawn, the damage's regions, the text-layout cache) and
# quillop_random (the random numbers' engine).
# The duel by a link: its packets, the seed and world agreed at join, and the netcode that
# simulates the friend's bird again as its presses arrive. Plain C++ over the link's
# interface, shared by the desktop's tests and the page.
quillop_library(quillop_duel FOLDERS duel SOURCES
  src/duel/sha256.cpp
  src/duel/seed_agreement.cpp
  src/duel/duel_world.cpp
  src/duel/duel_packets.cpp
  src/duel/bird_step.cpp
  src/duel/duel_session.cpp
)
target_link_libraries(quillop_duel PUBLIC quillop_api)

quillop_library(quillop_loop FOLDERS platform/loop SOURCES src/platform/loop/timer_queue.cpp
                src/platform/loop/pass_stamp.cpp)
target_link_libraries(quillop_loop PUBLIC quillop_api)
quillop_library(quillop_keys FOLDERS platform/keys SOURCES src/platform/keys/character_keysyms.cpp)
quillop_library(quillop_audio FOLDERS platform/audio SOURCES src/platform/audio/tone_sheet.cpp
                src/platform/audio/tone_mixer.cpp
                src/platform/audio/mixer_tones.cpp src/platform/audio/device_tones.cpp)
target_link_libraries(quillop_audio PUBLIC quillop_api quillop_loop)
# Input beyond the keyboard: which bird a controller flies and what its buttons mean, and
# which key a finger on a touch screen is.
quillop_library(quillop_input FOLDERS platform/input SOURCES src/platform/input/controller_seats.cpp
                src/platform/input/touch_halves.cpp)
target_link_libraries(quillop_input PUBLIC quillop_api)
quillop_library(quillop_render FOLDERS platform/render
                SOURCES src/platform/render/damage_regions.cpp)
target_link_libraries(quillop_render PUBLIC quillop_api)
quillop_library(quillop_random FOLDERS platform/random
                SOURCES src/platform/random/seeded_random.cpp)
target_link_libraries(quillop_random PUBLIC quillop_api)

# The command line: what the program answers before it opens any window.
quillop_library(quillop_options HEADERS main/options.h SOURCES src/main/options.cpp)
target_compile_definitions(quillop_options PRIVATE QUILLOP_VERSION="${PROJECT_VERSION}")
# The page's game, made anew in the world of a turned screen at a fresh game.
quillop_library(quillop_fresh_world HEADERS main/fresh_world.h SOURCES src/main/fresh_world.cpp)
target_link_libraries(quillop_fresh_world PUBLIC quillop_game)
