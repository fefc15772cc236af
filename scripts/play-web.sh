#!/usr/bin/env bash
# Builds the browser page (scripts/build-web.sh) and quillop-relay, and serves both on one
# origin with the relay alone (its --static folder is the page's), so that a duel by link
# works from this one command on this machine, or on a home network when given an address
# of this machine's. Prints the address and opens the machine's browser where there is one.
# Ctrl+C stops serving.
#
#   bash scripts/play-web.sh [PORT | ADDRESS:PORT]     (127.0.0.1:8000 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

listen=${1:-8000}
[[ $listen == *:* ]] || listen=127.0.0.1:$listen
bash scripts/build-web.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
folder=dist/quillop-$version-web

# The relay alone, for this machine: it needs no desktop library.
bash scripts/install-missing.sh cmake ninja-build g++ libboost-dev
cmake -S src/relay -B build/relay -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/relay -j 2 --target quillop-relay

log=$(mktemp -t quillop-play-web.XXXXXX)
build/relay/quillop-relay --listen "$listen" --static "$folder" >"$log" &
relay=$!
trap 'kill "$relay" 2>/dev/null; rm -f "$log"' EXIT INT TERM
# It says where it listens once it does; or it stops, having said why.
until grep -q '^quillop-relay: listening on ' "$log"; do
  kill -0 "$relay" 2>/dev/null || { echo "play-web: cannot serve on $listen" >&2; exit 1; }
  sleep 0.1
done

url="http://$(sed -n "s/^quillop-relay: listening on //p" "$log")/"
echo "play-web: QUILLOP is served at $url with its duel relay (Ctrl+C stops it)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  xdg-open "$url" >/dev/null 2>&1 || true
fi
wait "$relay"
