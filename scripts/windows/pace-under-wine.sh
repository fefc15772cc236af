#!/usr/bin/env bash
# The scene run (bench/scene_run.cpp) of the Windows build, under Wine, each run on a virtual
# X server of its own at 1920x1080x24: the tick period, the CPU of the game and of the X
# server, the pixels the window hands on per tick, as on Linux (BENCHMARKS.md), and the CPU
# wineserver spends over each whole run, start-up included. For measuring, never a test.
#
#   bash scripts/windows/pace-under-wine.sh [RUNS]  3 runs by default
#   QUILLOP_PACE_RUN=FOLDER ...    runs the scene run laid out in FOLDER (an earlier build's
#                                  build/windows-pace/scene-run) instead of building one: to
#                                  compare a tree before a change with the one after
#   QUILLOP_PACE_XTRACE=1 ... 1    one run through xtrace: the pixels Wine sends the X server
#                                  per tick, to set beside those the game hands its window
#   QUILLOP_PACE_BUILD=FOLDER ...  where the run is built (build/windows-pace by default)
# The libraries must be built already (scripts/windows/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=${1:-3}
libs=$(bash scripts/windows/deps.sh --print-prefix)
if [ ! -f "$libs/.build/stamps/complete" ]; then
  echo "pace-under-wine: the Windows libraries are not built yet (bash scripts/windows/deps.sh)" >&2
  exit 2
fi
packages=(wine wine64 xvfb)
[ -n "${QUILLOP_PACE_XTRACE:-}" ] && packages+=(xtrace)
bash scripts/install-missing.sh "${packages[@]}"

build=${QUILLOP_PACE_BUILD:-build/windows-pace}
run_dir=${QUILLOP_PACE_RUN:-$build/scene-run}
if [ -z "${QUILLOP_PACE_RUN:-}" ]; then
  # Built apart from the game's build, with posix_clocks.h forced in for what MinGW lacks.
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DQUILLOP_WINDOWS_PREFIX="$libs" -DCMAKE_BUILD_TYPE=Release -DQUILLOP_BENCH=ON \
    -DBUILD_TESTING=OFF "-DCMAKE_CXX_FLAGS=-include $PWD/scripts/windows/posix_clocks.h" >/dev/null
  cmake --build "$build" --target quillop_scene_run -j 2 >/dev/null
  bash scripts/windows/bundle.sh "$build/bench/quillop_scene_run.exe" "$libs" "$run_dir" >/dev/null 2>&1
fi
mkdir -p "$build"

template=$(bash scripts/windows/wine-prefix.sh | tail -1)
prefix=$(mktemp -d -t quillop-wine-pace.XXXXXX)
. scripts/lib/xvfb.sh
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop_xvfb
  rm -rf "$prefix"
}
trap cleanup EXIT
cp -a "$template/." "$prefix/"
export WINEPREFIX=$prefix WINEDEBUG=-all FONTCONFIG_FILE=$prefix/no-machine-fonts.conf \
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# wineserver keeps its sockets in a folder named for the prefix's device and inode, and works
# there: that is how its process is told from any other prefix's.
wineserver_pid() {
  local dir pid
  dir=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
  for _ in $(seq 50); do
    for pid in $(pgrep wineserver || true); do
      case $(readlink "/proc/$pid/cwd" 2>/dev/null) in */"$dir") echo "$pid" && return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

wineserver -p  # stays up between runs, so that its own start is not counted
server=$(wineserver_pid)
for i in $(seq "$runs"); do
  start_xvfb 1920x1080x24 "$build/xvfb.log" -br || exit 1
  sleep 0.2  # let the server settle before anything is timed
  display=$DISPLAY
  if [ -n "${QUILLOP_PACE_XTRACE:-}" ]; then
    # xtrace serves a display 50 above the server's and passes everything on to it.
    display=:$((${DISPLAY#:} + 50))
    xtrace -n -d "$DISPLAY" -D "$display" -o "$build/xtrace.log" >/dev/null 2>&1 &
    tracer=$!
    sleep 0.5
  fi
  before=$(cpu_ticks "$server")
  (cd "$run_dir" && DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=NUL \
    QUILLOP_XSERVER_PID=$xvfb_pid QUILLOP_LAUNCH_NS=$(date +%s%N) timeout 180 wine quillop_scene_run.exe) \
    >"$build/scene-run.log" 2>&1 || true
  after=$(cpu_ticks "$server")
  line=$(grep '^scene_run: 540 periods' "$build/scene-run.log" || true)
  if [ -z "$line" ]; then
    echo "pace-under-wine: run $i failed:" >&2
    cat "$build/scene-run.log" >&2
    exit 1
  fi
  echo "$line"
  echo "  wineserver over the whole run: $(( (after - before) * 10 )) ms"
  if [ -n "${QUILLOP_PACE_XTRACE:-}" ]; then
    kill "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    python3 - "$build/xtrace.log" <<'EOF'
import re, statistics, sys
# The images put on the window, plain or through shared memory, as xtrace prints them; the
# small ones (cursors, icons) are not frames.
sizes = []
for line in open(sys.argv[1], errors="replace"):
    if "PutImage" not in line:
        continue
    w = re.search(r"\s(?:src-)?width=(\d+)", line)
    h = re.search(r"\s(?:src-)?height=(\d+)", line)
    if w and h and int(w.group(1)) * int(h.group(1)) > 64 * 64:
        sizes.append(int(w.group(1)) * int(h.group(1)))
if sizes:
    print("  Wine put %d images on the window: median %.0f px each, %.0f px on average"
          % (len(sizes), statistics.median(sizes), statistics.mean(sizes)))
EOF
  fi
  stop_xvfb
done
