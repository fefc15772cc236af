#!/usr/bin/env bash
# Builds the browser page (scripts/build-web.sh) and serves its folder on 127.0.0.1 with
# Python's plain static server, prints the address and opens the machine's browser where
# there is one. Ctrl+C stops serving.
#
#   bash scripts/play-web.sh [PORT]     (8000 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
bash scripts/build-web.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
folder=dist/quillop-$version-web

python3 -m http.server --bind 127.0.0.1 --directory "$folder" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT INT TERM
sleep 0.5
kill -0 "$server" 2>/dev/null || { echo "play-web: cannot serve on port $port" >&2; exit 1; }

url="http://127.0.0.1:$port/"
echo "play-web: QUILLOP is served at $url (Ctrl+C stops it)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  xdg-open "$url" >/dev/null 2>&1 || true
fi
wait "$server"
