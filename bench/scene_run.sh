#!/usr/bin/env bash
# The scene run: the real program's window under a virtual X server at 1920x1080x24, flown
# by the autopilot for 540 tick periods, sound to the disk driver (and on to /dev/null).
# Prints one line of figures (see bench/scene_run.cpp and BENCHMARKS.md).
#
#   bench/scene_run.sh [path/to/quillop_scene_run]
#
# QUILLOP_SCENE_SCREEN=3840x2160 picks another screen size and QUILLOP_SCENE_DEPTH=30 another
# depth (24 by default); QUILLOP_SCENE_WINDOWED=1 plays in the window that Escape gives;
# QUILLOP_SCENE_IDLE=1 leaves the game waiting for W.
#
# Default binary: build/bench/bench/quillop_scene_run, then build/release/bench/...
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/common.sh
pick_binary scene_run.sh quillop_scene_run "${1:-}" build/bench/bench/quillop_scene_run \
  build/release/bench/quillop_scene_run

log=$(mktemp -t quillop-scene-run.XXXXXX)
cleanup() {
  stop_xvfb
  rm -f "$log" "$log.xvfb"
}
trap cleanup EXIT
bench_xvfb "${QUILLOP_SCENE_SCREEN:-1920x1080}x${QUILLOP_SCENE_DEPTH:-24}" "$log.xvfb"

status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null QUILLOP_XSERVER_PID="$xvfb_pid" \
  QUILLOP_LAUNCH_NS=$(date +%s%N) timeout 60 "$bin" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || ! grep -q '^scene_run: 540 periods' "$log"; then
  echo "scene_run.sh: the run failed (exit $status):" >&2
  cat "$log" >&2
  exit 1
fi
grep '^scene_run: 540 periods' "$log"
