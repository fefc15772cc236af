#!/usr/bin/env bash
# Builds the benchmarks in build/bench (release) and prints every figure of BENCHMARKS.md:
# the microbenchmarks (medians of 10 repetitions), the soak's closing line, five scene runs
# of each screen size and window mode, and the game at rest. Run it on an otherwise idle
# machine: the figures are times and CPU shares.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target quillop quillop_bench quillop_soak quillop_scene_run >/dev/null

echo "== microbenchmarks (median of 10)"
./build/bench/bench/quillop_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true 2>/dev/null | grep -E '_median|_p99|^Benchmark|^---'

echo "== soak"
./build/bench/bench/quillop_soak | tail -1

for screen in 1920x1080 3840x2160; do
  for windowed in "" 1; do
    echo "== scene runs, $screen${windowed:+, windowed}"
    for _ in 1 2 3 4 5; do
      QUILLOP_SCENE_SCREEN=$screen QUILLOP_SCENE_WINDOWED=$windowed bench/scene_run.sh
    done
  done
done

echo "== at rest"
bench/idle_run.sh

if command -v valgrind >/dev/null; then
  echo "== instructions per Running tick (under callgrind)"
  bench/tick_instructions.sh
fi
