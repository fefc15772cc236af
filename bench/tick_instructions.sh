#!/usr/bin/env bash
# Instructions per Running tick, stage by stage, for the game and the X server: the scene run
# (bench/scene_run.cpp: the real window, full-screen at 1920x1080x24, the autopilot flying
# both birds, sound to the disk driver) with the game and Xvfb both under callgrind. Counts
# of instructions do not move with the machine's load as CPU time does, so this is the
# figure to judge a change of the tick's cost by. Prints a Markdown table (see
# bench/tick_stages.py for what each stage takes in).
#
#   bench/tick_instructions.sh [path/to/quillop_scene_run]
#
# QUILLOP_SCENE_SCREEN and QUILLOP_SCENE_WINDOWED as for scene_run.sh. Builds
# quillop_scene_run in build/callgrind (release, with debug information for the names)
# unless a binary is given. QUILLOP_TICK_KEEP=DIR keeps the callgrind files there. Takes a
# minute or so: the first frame alone takes seconds under callgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/common.sh
command -v valgrind >/dev/null || { echo "tick_instructions.sh: valgrind is missing (scripts/setup.sh --test)" >&2; exit 2; }
bin=${1:-}
if [ -z "$bin" ]; then
  cmake -S . -B build/callgrind -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g >/dev/null
  cmake --build build/callgrind --target quillop_scene_run >/dev/null
  bin=build/callgrind/bench/quillop_scene_run
fi

out=${QUILLOP_TICK_KEEP:-$(mktemp -d -t quillop-ticks.XXXXXX)}
mkdir -p "$out"
rm -f "$out"/game.* "$out"/xserver.*
cleanup() {
  stop_xvfb
  [ -n "${QUILLOP_TICK_KEEP:-}" ] || rm -rf "$out"
}
trap cleanup EXIT

# The X server under callgrind, collecting all along: the game has its counts zeroed at the
# start of the counted span and dumped at its end (callgrind_control, through valgrind's
# gdbserver), while the game waits, so that the dump holds just the span's work.
Xvfb() { exec valgrind --tool=callgrind --callgrind-out-file="$out/xserver.%p" /usr/bin/Xvfb "$@"; }
bench_xvfb "${QUILLOP_SCENE_SCREEN:-1920x1080}x${QUILLOP_SCENE_DEPTH:-24}" "$out/xvfb.log"
cat >"$out/mark.sh" <<MARK
#!/bin/sh
# Lets the server finish the frame before (it is slow under callgrind), then zeroes or dumps.
sleep 0.5
case \$1 in
  start) exec callgrind_control --zero $xvfb_pid >/dev/null ;;
  end) exec callgrind_control --dump $xvfb_pid >/dev/null ;;
esac
MARK
chmod +x "$out/mark.sh"

status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null QUILLOP_XSERVER_PID="$xvfb_pid" \
  QUILLOP_SCENE_MARK="$out/mark.sh" timeout 600 \
  valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes \
  --callgrind-out-file="$out/game.%p" "$bin" >"$out/game.log" 2>&1 || status=$?
span=$(sed -n 's/^scene_run: counted span [0-9]* ticks, \([0-9]*\) Running$/\1/p' "$out/game.log")
game_pid=$(sed -n 's/^==\([0-9]*\)== Command: .*quillop_scene_run.*/\1/p' "$out/game.log" | head -n1)
xserver_file=$(ls "$out"/xserver.*.1 2>/dev/null | head -n1 || true)
if [ "$status" -ne 0 ] || [ -z "$span" ] || [ -z "$game_pid" ] || [ -z "$xserver_file" ]; then
  echo "tick_instructions.sh: the run failed (exit $status):" >&2
  cat "$out/game.log" >&2
  exit 1
fi
grep '^scene_run: 540 periods' "$out/game.log" | sed 's/^/# under callgrind: /'
others=()
for f in "$out/game.$game_pid"-*; do
  [ "$f" = "$out/game.$game_pid-01" ] || others+=("$f")
done
python3 bench/tick_stages.py "$span" "$out/game.$game_pid-01" "$xserver_file" "${others[@]}"
