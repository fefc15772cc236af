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

bin=${1:-}
if [ -z "$bin" ]; then
  for b in build/bench/bench/quillop_scene_run build/release/bench/quillop_scene_run; do
    if [ -x "$b" ]; then bin=$b; break; fi
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "scene_run.sh: no quillop_scene_run binary; build the quillop_scene_run target first" >&2
  exit 2
fi

# A display number nobody uses.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

log=$(mktemp -t quillop-scene-run.XXXXXX)
Xvfb ":$n" -screen 0 "${QUILLOP_SCENE_SCREEN:-1920x1080}x${QUILLOP_SCENE_DEPTH:-24}" -nolisten tcp -br \
  >"$log.xvfb" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$log" "$log.xvfb"
}
trap cleanup EXIT

# Ready once its socket is there.
for _ in $(seq 200); do
  [ -S "/tmp/.X11-unix/X$n" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$log.xvfb" >&2; exit 1; }
  sleep 0.025
done
sleep 0.2  # let the server settle before anything is timed

status=0
DISPLAY=":$n" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null QUILLOP_XSERVER_PID="$xvfb" \
  QUILLOP_LAUNCH_NS=$(date +%s%N) timeout 60 "$bin" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || ! grep -q '^scene_run: 540 periods' "$log"; then
  echo "scene_run.sh: the run failed (exit $status):" >&2
  cat "$log" >&2
  exit 1
fi
grep '^scene_run: 540 periods' "$log"
