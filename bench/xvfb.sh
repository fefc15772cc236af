# Shared by the bench scripts (sourced, not run): the binary to measure and a virtual X
# server on a display number nobody uses.

# pick_binary SCRIPT TARGET GIVEN CANDIDATE...: sets `bin` to GIVEN, else to the first
# CANDIDATE that is built; exits 2 with a line on stderr if there is none.
pick_binary() {
  local script=$1 target=$2 given=$3 b
  shift 3
  bin=$given
  if [ -z "$bin" ]; then
    for b in "$@"; do
      if [ -x "$b" ]; then bin=$b; break; fi
    done
  fi
  if [ -z "$bin" ] || [ ! -x "$bin" ]; then
    echo "$script: no $target binary; build the $target target first" >&2
    exit 2
  fi
}

# start_xvfb SCREEN LOG: starts Xvfb on a free display with SCREEN (WxHxDEPTH), its output to
# LOG; sets `n` (the display number) and `xvfb` (its pid) and returns once its socket is
# there, or exits 1 if it died on the way.
start_xvfb() {
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "$1" -nolisten tcp -br >"$2" 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$2" >&2; exit 1; }
    sleep 0.025
  done
  sleep 0.2  # let the server settle before anything is timed
}
