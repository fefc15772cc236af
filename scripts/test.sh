#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the unit
# tests, the real program under a virtual X server, and the unit tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

step "debug build, warnings as errors"
cmake --preset debug -DQUILLOP_WERROR=ON >/dev/null
cmake --build --preset debug -j "$jobs"

step "unit tests"
ctest --preset debug -L unit -j "$jobs"

step "the real program under Xvfb"
ctest --preset debug -LE unit

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan -DQUILLOP_WERROR=ON >/dev/null
cmake --build --preset asan -j "$jobs" --target quillop_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -L unit -j "$jobs"

step "ThreadSanitizer"
cmake --preset tsan -DQUILLOP_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs" --target quillop_tests
TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan -L unit -j "$jobs"
