#!/usr/bin/env bash
# What the real game costs while nothing moves: the title screen, a game waiting for W, and
# the GAME OVER panel, under a virtual X server, sound to the disk driver. For each, the CPU
# time per second of the game (all its threads) and of the X server, over 10 s, from the
# kernel's nanosecond run times (/proc/<pid>/task/*/schedstat), and the game's wake-ups per
# second (voluntary context switches).
#
#   bench/idle_run.sh [path/to/quillop]
#
# QUILLOP_SCENE_SCREEN=3840x2160 picks another screen size. Default binary:
# build/bench/quillop, then build/release/quillop.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/common.sh
pick_binary idle_run.sh quillop "${1:-}" build/bench/quillop build/release/quillop

game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  stop_xvfb
  wait 2>/dev/null || true
}
trap cleanup EXIT
bench_xvfb "${QUILLOP_SCENE_SCREEN:-1920x1080}x24" /dev/null

# Nanoseconds on the CPU so far, all threads of a process.
run_ns() {
  local total=0 ns
  for f in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$f" || continue
    total=$((total + ns))
  done
  echo "$total"
}
sleeps() {
  local total=0 v
  for f in /proc/"$1"/task/*/status; do
    v=$(sed -n 's/^voluntary_ctxt_switches:\s*//p' "$f" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
measure() {
  local what=$1 g0 x0 s0 g1 x1 s1
  g0=$(run_ns "$game") x0=$(run_ns "$xvfb_pid") s0=$(sleeps "$game")
  sleep 10
  g1=$(run_ns "$game") x1=$(run_ns "$xvfb_pid") s1=$(sleeps "$game")
  awk -v w="$what" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v s=$((s1 - s0)) 'BEGIN {
    printf "idle_run: %-9s game %.2f ms/s + X server %.2f ms/s = %.2f ms/s; game wakes %.0f/s\n",
      w, g / 1e7, x / 1e7, (g + x) / 1e7, s / 10 }'
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$bin" >/dev/null 2>&1 &
game=$!
sleep 2
measure "title"
xdotool key a
sleep 1
measure "waiting"
# W starts the game; unflown, both birds fall and die within two seconds.
xdotool key w
sleep 4
measure "game over"
