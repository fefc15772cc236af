#!/usr/bin/env bash
# Instructions per Running tick, the local game's against one duel peer's, counted by
# callgrind in a Release build (bench/tick_count.cpp says what each count takes in). Counts
# of instructions do not move with the machine's load, so this is the figure the duel's
# extra work is judged by.
#
#   bench/duel_instructions.sh [ticks] [one-way delays in ms...]
#
# Defaults: 3000 Running ticks, delays 20 and 40. Builds quillop_tick_count in
# build/callgrind (Release with debug information) unless QUILLOP_TICK_COUNT names a binary.
# Prints one line a case and the duel's ratio to the local game.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "duel_instructions.sh: valgrind is missing (scripts/setup.sh --test)" >&2; exit 2; }
ticks=${1:-3000}
shift || true
delays=("$@")
[ ${#delays[@]} -gt 0 ] || delays=(20 40)
bin=${QUILLOP_TICK_COUNT:-}
if [ -z "$bin" ]; then
  cmake -S . -B build/callgrind -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g >/dev/null
  cmake --build build/callgrind --target quillop_tick_count -j3 >/dev/null
  bin=build/callgrind/bench/quillop_tick_count
fi
out=$(mktemp -d -t quillop-duel-ticks.XXXXXX)
trap 'rm -rf "$out"' EXIT

# Instructions per counted tick of one run: callgrind's total over the ticks the run names.
per_tick() {
  local name=$1
  shift
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$name.out" \
    "$bin" "$@" >"$out/$name.log" 2>&1 || { cat "$out/$name.log" >&2; exit 1; }
  local counted total
  counted=$(sed -n 's/^tick_count: [a-z]* \([0-9]*\) Running ticks.*/\1/p' "$out/$name.log")
  total=$(sed -n 's/^\(summary\|totals\): \([0-9]*\).*/\2/p' "$out/$name.out" | head -n1)
  echo $((total / counted))
}

local_ipt=$(per_tick local local "$ticks")
echo "local game: $local_ipt instructions per Running tick"
for d in "${delays[@]}"; do
  duel_ipt=$(per_tick "duel$d" duel "$ticks" "$d")
  ratio=$(awk -v a="$duel_ipt" -v b="$local_ipt" 'BEGIN { printf "%.3f", a / b }')
  echo "duel, ${d} ms one way: $duel_ipt instructions per Running tick, ${ratio}x the local game's"
  grep '^tick_count:' "$out/duel$d.log" | sed 's/^/  # /'
done
