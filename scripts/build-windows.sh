#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows with MinGW-w64 and leaves in dist/ what a Windows
# player downloads: quillop-<version>-windows-x86_64.zip, holding quillop.exe, the DLLs it
# needs and their licence texts, and quillop-<version>-windows-x86_64-setup.exe, the
# installer made from the same files. The libraries are built once from Debian's source
# packages and cached outside the clone (scripts/windows/deps.sh); a second run reuses them.
# The program's icon is drawn by a build of the icon tool for this machine, made on the way
# (cmake/windows_resources.cmake), hence Cairo's headers for Linux too.
#
#   bash scripts/build-windows.sh            the zip and the installer, release build
#   QUILLOP_WERROR=ON bash scripts/build-windows.sh
#                                            warnings as errors, as CI builds it
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
step() { printf '\n== %s\n' "$*"; }

step "the libraries, for Windows"
prefix=$(bash scripts/windows/deps.sh | tail -1)
export QUILLOP_WINDOWS_PREFIX=$prefix
echo "libraries in $prefix"
bash scripts/install-missing.sh zip cmake ninja-build g++ pkg-config libcairo2-dev

step "the game and its unit tests, for Windows"
cmake --preset windows-mingw -DQUILLOP_WERROR="${QUILLOP_WERROR:-OFF}" >/dev/null
cmake --build --preset windows-mingw -j "$(nproc)"

build=build/windows-mingw
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
name=quillop-$version-windows-x86_64

step "the zip"
rm -rf "dist/$name" "dist/$name.zip"
bash scripts/windows/bundle.sh $build/quillop.exe "$prefix" "dist/$name"
(cd dist && zip -qr9 "$name.zip" "$name")
echo "dist/$name.zip ($(du -h "dist/$name.zip" | cut -f1))"

step "the installer"
rm -f "dist/$name-setup.exe"
bash scripts/windows/installer.sh "dist/$name" "$version" $build/windows/quillop.ico \
  "dist/$name-setup.exe"
echo "dist/$name-setup.exe ($(du -h "dist/$name-setup.exe" | cut -f1))"
echo "built in $((SECONDS - started)) s"
