#!/usr/bin/env bash
# Runs the game in a virtual X server of its own and checks what a player would see: a
# full-screen sky, the two birds once a key has been pressed, and a clean exit when the window
# is closed. Also checks that without a display it says so and fails.
# Usage: smoke.sh <quillop> <quillop_x11_probe>
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"

game=$1
probe=$2
width=1920
height=1080

work=$(mktemp -d -t quillop-smoke.XXXXXX)
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: FAILED: $*" >&2
  if [ -s "$work/game.log" ]; then
    echo "smoke: the game said:" >&2
    sed 's/^/  | /' "$work/game.log" >&2
  fi
  exit 1
}

# Polls `$@` every 50 ms for up to $timeout seconds; true as soon as it succeeds.
within() {
  local timeout=$1
  shift
  local tries=$((timeout * 20))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# --- Without a display: one line that says so, and failure.
DISPLAY= WAYLAND_DISPLAY= timeout 20 "$game" >"$work/nodisplay.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "without a display the game exited with $status, not 1: $(cat "$work/nodisplay.log")"
grep -q "cannot open a display: " "$work/nodisplay.log" ||
  fail "without a display the game did not say 'cannot open a display: ...' but: $(cat "$work/nodisplay.log")"

# --- A virtual screen of our own.
start_xvfb "${width}x${height}x24" "$work/xvfb.log" || fail "Xvfb did not start"
echo "smoke: Xvfb on $DISPLAY"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" "$game" >"$work/game.log" 2>&1 &
game_pid=$!

find_window() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game exited before its window appeared"
  window=$(xdotool search --onlyvisible --name '^QUILLOP$' 2>/dev/null | head -n1)
  [ -n "$window" ]
}
within 20 find_window || fail "no window named QUILLOP appeared"
echo "smoke: window $window"

# The colour at (x, y) of the last screenshot, as RRGGBB.
shoot() { import -window root -depth 8 "rgb:$work/shot.rgb" 2>>"$work/import.log"; }
pixel() { od -An -tx1 -j $(((($2 * width) + $1) * 3)) -N3 "$work/shot.rgb" | tr -d ' \n' | tr a-f A-F; }
shows() { # shows X Y RRGGBB: shoot and compare
  shoot && [ "$(pixel "$1" "$2")" = "$3" ]
}
expect_pixel() { # expect_pixel X Y RRGGBB what
  local got
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || fail "at ($1, $2) expected $4 #$3, found #$got"
}

# --- Full-screen and sky blue.
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
w=$(awk '/Width:/ {print $NF}' <<<"$geometry")
h=$(awk '/Height:/ {print $NF}' <<<"$geometry")
[ "$x,$y,$w,$h" = "0,0,$width,$height" ] || fail "the window is at ($x, $y) and ${w}x$h, not the whole ${width}x$height screen"

within 10 shows 20 20 87CEEB || fail "the sky never appeared (top left is #$(pixel 20 20))"
for point in "20 20" "1900 20" "20 1060" "1900 1060" "960 1000" "1500 540"; do
  read -r px py <<<"$point"
  expect_pixel "$px" "$py" 87CEEB "sky blue"
done

# --- A key leaves the title: the birds wait at their start.
xdotool key space
sleep 0.3
shoot || fail "no screenshot"
expect_pixel 220 540 FFFF00 "the yellow bird"
expect_pixel 320 540 FF0000 "the red bird"

# --- Closing the window ends the game, successfully.
"$probe" close "$window" || fail "could not ask the window to close"
# Until it is waited for, a child that has exited lingers as a zombie (state Z).
exited() { ! grep -qs '^State:[[:space:]]*[RSDT]' "/proc/$game_pid/status"; }
within 10 exited || fail "the game was still running 10 s after its window was closed"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status after its window was closed, not 0"

echo "smoke: passed"
