# CMake toolchain for building the game for 64-bit Windows with MinGW-w64 on
# Debian, against the libraries scripts/windows/deps.sh builds:
#
#   prefix=$(bash scripts/windows/deps.sh | tail -1)
#   cmake -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DQUILLOP_WINDOWS_PREFIX="$prefix"
#
# The POSIX-thread variant of the compilers is named explicitly, so that
# std::thread works and nothing on the machine needs switching.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLOP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLOP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLOP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLOP_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${QUILLOP_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUILLOP_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

set(QUILLOP_WINDOWS_PREFIX "" CACHE PATH
    "Where scripts/windows/deps.sh installed the Windows libraries")
# try_compile projects see only the toolchain file, not the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLOP_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLOP_MINGW_TRIPLET})
if(QUILLOP_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${QUILLOP_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's .pc files and none of the machine's own.
if(QUILLOP_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${QUILLOP_WINDOWS_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${QUILLOP_MINGW_TRIPLET}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# With Wine installed, test discovery and try_run can run what is built; no
# build step depends on it.
find_program(QUILLOP_WINE NAMES wine wine64)
if(QUILLOP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${QUILLOP_WINE}")
endif()
