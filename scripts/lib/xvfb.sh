# The one way the tests and the benchmarks start a virtual X server (Xvfb): on a display
# number the server picks itself (-displayfd, so that parallel runs never race for one), no
# TCP, no reset when its last client leaves (a test starts the game on it several times).
#
# Sourced by shell scripts:
#   start_xvfb SCREEN LOG [ARG...]  starts it with one screen SCREEN (WxHxDEPTH), its output to
#                                   LOG, ARGs added to its command line; once it serves, exports
#                                   DISPLAY and sets xvfb_pid. Returns 1, LOG on stderr, if it
#                                   died or did not serve within 20 s.
#   stop_xvfb                       stops it and waits for it.
# Run by programs in other languages (the e2e harness), as the server's keeper:
#   bash scripts/lib/xvfb.sh SCREEN LOG [ARG...]
# prints ":N PID" once it serves and stops the server when its standard input closes (or on
# SIGTERM), so that the server never outlives whoever started it. Exits 1 if it did not start.

start_xvfb() {
  local screen=$1 log=$2 number_file
  shift 2
  number_file=$(mktemp -t quillop-xvfb.XXXXXX) || return 1
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" \
    3>"$number_file" <"/dev/null" >"$log" 2>&1 &
  xvfb_pid=$!
  local tries=2000 number=""
  while [ "$tries" -gt 0 ]; do
    number=$(head -n1 "$number_file")
    case $number in [0-9]*) break ;; esac
    number=""
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.01
    tries=$((tries - 1))
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    echo "Xvfb did not start at $screen:" >&2
    [ -f "$log" ] && sed 's/^/  | /' "$log" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 SCREEN LOG [ARG...]" >&2; exit 2; }
  start_xvfb "$@" || exit 1
  trap 'stop_xvfb; exit 0' TERM INT
  echo "$DISPLAY $xvfb_pid"  # its display and pid, on one line
  # Kept until the starter closes this script's standard input (or ends, which closes it too).
  while read -r _; do :; done
  stop_xvfb
fi
