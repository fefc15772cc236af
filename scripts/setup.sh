#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing, and says what it
# installs: by default what building and playing it takes; with --test also what the tests,
# the benchmarks and the package checks take, the duel relay's Boost and the clang that fuzzes
# it among them (scripts/play-web.sh installs Boost for itself), and for the duel's network
# tests a hub and filter that delay and drop frames (vde2) and a TURN server (coturn).
#
#   bash scripts/setup.sh [--test]
set -euo pipefail
cd "$(dirname "$0")/.."

play=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev fonts-liberation2
  libx11-dev libxext-dev
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick python3 valgrind openbox
  desktop-file-utils appstream dpkg-dev file man-db
  emscripten googletest chromium optipng
  firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils
  libboost-dev clang clang-14 libclang-rt-14-dev coturn vde2
)

case "${1:-}" in
  "") packages=("${play[@]}") ;;
  --test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: bash scripts/setup.sh [--test]" >&2; exit 2 ;;
esac

bash scripts/install-missing.sh "${packages[@]}"
