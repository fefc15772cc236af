#!/usr/bin/env bash
# Builds the game as one page for a browser, with Debian's Emscripten: the folder
# dist/quillop-<version>-web/ (index.html, quillop.js with the WebAssembly inside, the
# manifest, the icons and the service worker) for any static web host, and its zip beside
# it. Installs what is missing first: emscripten, CMake, Ninja, and for the icons, drawn by
# the game's own icon code built for this machine, its compiler, Cairo and optipng.
# Arguments go to the configure step, e.g. -DQUILLOP_WERROR=ON.
#
#   bash scripts/build-web.sh [CMAKE_ARGUMENT...]
#
# The first build also builds Emscripten's own system libraries into
# ~/.cache/quillop/emscripten (several minutes on two cores; seconds after that): the
# package's own cache is read-only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh emscripten cmake ninja-build g++ pkg-config libcairo2-dev optipng
mkdir -p "$HOME/.cache/quillop/emscripten"

cmake --preset web "$@" >/dev/null
cmake --build --preset web -j 2 --target quillop_web_dist

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
echo "build-web: dist/quillop-$version-web/ and dist/quillop-$version-web.zip"
