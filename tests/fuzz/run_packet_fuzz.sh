#!/usr/bin/env bash
# Builds the packet decoder's fuzz target with clang's libFuzzer under the address and
# undefined-behaviour sanitizers, and runs it for a bounded number of runs from the seed
# corpus beside this script (a fixed seed, so a run is repeatable).
#
#   bash tests/fuzz/run_packet_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR RUNS
set -euo pipefail
clangxx=$1 src=$2 work=$3 runs=$4
mkdir -p "$work/corpus"
cp "$src/tests/fuzz/corpus/"* "$work/corpus/"
"$clangxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I "$src/src" -I "$src/tests" \
  "$src/tests/fuzz/packet_fuzz.cpp" "$src/src/duel/duel_packets.cpp" \
  -o "$work/packet_fuzz"
cd "$work"
./packet_fuzz -runs="$runs" -seed=1 -max_len=64 corpus
