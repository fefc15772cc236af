#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the unit
# tests, the real program under a virtual X server, the installed files, the Debian package
# installed, played and removed again, and the unit tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer, the browser page
# (scripts/test-web.sh), and last the Windows build under Wine (scripts/test-windows.sh).
#
#   bash scripts/test.sh               all of it, as CI runs it
#   bash scripts/test.sh --linux-only  without the Windows build
set -euo pipefail
cd "$(dirname "$0")/.."

windows=true
case "${1:-}" in
  "") ;;
  --linux-only) windows=false ;;
  *) echo "test: unknown argument '$1' (usage: bash scripts/test.sh [--linux-only])" >&2; exit 2 ;;
esac
bash scripts/setup.sh --test

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

step "debug build, warnings as errors"
cmake --preset debug -DQUILLOP_WERROR=ON -DQUILLOP_RELAY=ON >/dev/null
cmake --build --preset debug -j "$jobs"

step "unit tests"
ctest --preset debug -L unit -j "$jobs"

step "the real program under Xvfb"
ctest --preset debug -LE unit

step "the Debian package: built, installed with apt-get, played, removed"
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DQUILLOP_BENCH=OFF -DQUILLOP_RELAY=ON >/dev/null
cmake --build build/package -j "$jobs"
rm -f build/package/quillop_*.deb
(cd build/package && cpack -G DEB >/dev/null)
# One package on the machine at a time, whoever else is testing here.
flock /tmp/quillop-deb-check.lock \
  bash tests/packaging/deb_check.sh build/package/quillop_*.deb build/debug/e2e/quillop_x11_probe

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan -DQUILLOP_WERROR=ON -DQUILLOP_RELAY=ON >/dev/null
cmake --build --preset asan -j "$jobs" --target quillop_tests quillop-relay quillop_relay_tests \
  quillop_relay_live_tests quillop_relay_fuzz_replay
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -L unit -j "$jobs"

step "ThreadSanitizer"
# The relay runs on one thread: nothing there for ThreadSanitizer.
cmake --preset tsan -DQUILLOP_WERROR=ON -DQUILLOP_RELAY=OFF >/dev/null
cmake --build --preset tsan -j "$jobs" --target quillop_tests
TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan -L unit -j "$jobs"

step "the browser page: its unit tests under Node, the page in headless Chromium"
bash scripts/test-web.sh

if $windows; then
  step "the Windows build, under Wine"
  bash scripts/test-windows.sh
fi
