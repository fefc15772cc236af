#!/usr/bin/env bash
# Installs what is missing for playing, builds the game alone in release mode (no tests, no
# benchmarks) and starts it. Arguments go to the game: bash scripts/play.sh --windowed
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release -DBUILD_TESTING=OFF -DQUILLOP_BENCH=OFF >/dev/null
cmake --build --preset release --target quillop
exec ./build/release/quillop "$@"
