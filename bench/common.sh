# Shared by the bench scripts (sourced, not run): the binary to measure and a virtual X
# server to measure it on.

. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"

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

# bench_xvfb SCREEN LOG: starts Xvfb (scripts/lib/xvfb.sh) with SCREEN (WxHxDEPTH), a black
# root window, its output to LOG; exports DISPLAY and sets `xvfb_pid`, or exits 1 if it did
# not start.
bench_xvfb() {
  start_xvfb "$1" "$2" -br || exit 1
  sleep 0.2  # let the server settle before anything is timed
}
