#!/usr/bin/env bash
# One way to run the tests that drive the real program, a group alone or all of a platform's:
# the desktop under Xvfb (run_e2e.py), the Windows build under Wine (scripts/test-windows.sh),
# the page in Chromium, Firefox and WebKit (scripts/test-web.sh, tests/web/e2e.js), and the
# smoke test. Each installs and builds what it lacks first, as those scripts do; it builds
# with CMAKE_BUILD_PARALLEL_LEVEL jobs where that is set.
#
#   bash e2e/run.sh --list               every platform and its groups
#   bash e2e/run.sh desktop [GROUP...]   the desktop's groups (all by default)
#   bash e2e/run.sh windows [GROUP...]   under Wine: with groups, those alone and no installer
#   bash e2e/run.sh web [GROUP...]       the page's groups in Chromium (all by default)
#   bash e2e/run.sh firefox              the page in Firefox ESR (webkit: in WebKitGTK)
#   bash e2e/run.sh smoke                the quick look: full-screen, a key, a clean close
set -euo pipefail
cd "$(dirname "$0")/.."

# The page's groups played in an engine other than Chromium: each is named for its engine.
ENGINES=(firefox webkit)

usage() {
  sed -n '8,13s/^#  //p' "$0" >&2
  exit 2
}

desktop_groups() { python3 e2e/run_e2e.py --list; }
windows_groups() { python3 e2e/run_e2e.py --list --windows; }

# The page's groups, from e2e.js itself, which needs the npm packages to load.
page_groups() {
  if [ ! -d node_modules/playwright-core ]; then
    command -v node >/dev/null || bash scripts/install-missing.sh nodejs
    command -v npm >/dev/null || bash scripts/install-missing.sh npm
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
      npm ci --no-audit --no-fund --loglevel=error >&2
  fi
  node tests/web/e2e.js --list
}
chromium_groups() { page_groups | grep -vxF "${ENGINES[@]/#/-e}"; }

# Fails naming the first of the groups given that is not among those listed on stdin.
known() {
  local platform=$1 listed
  shift
  listed=$(cat)
  for group in "$@"; do
    grep -qxF -- "$group" <<<"$listed" && continue
    echo "e2e: $platform has no group '$group'; it has: $(paste -sd ' ' <<<"$listed")" >&2
    exit 2
  done
}

# The debug build's game and X helper, configured when there is no build yet.
desktop_build() {
  bash scripts/setup.sh --test
  [ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
  cmake --build --preset debug --target quillop quillop_x11_probe
}

list() {
  printf '%s: %s\n' desktop "$(desktop_groups | paste -sd ' ')"
  printf '%s: %s\n' windows "$(windows_groups | paste -sd ' ')"
  printf '%s: %s\n' web "$(chromium_groups | paste -sd ' ')"
  for engine in "${ENGINES[@]}"; do printf '%s: %s\n' "$engine" "$engine"; done
  printf '%s\n' "smoke: (one script, no groups)"
}

[ $# -gt 0 ] || usage
platform=$1
shift
case "$platform" in
  --list) list ;;
  desktop)
    { desktop_groups && echo all; } | known desktop "$@"
    desktop_build
    python3 e2e/run_e2e.py --game build/debug/quillop --probe build/debug/e2e/quillop_x11_probe \
      --workdir build/debug/e2e/files "${@:-all}"
    ;;
  windows)
    windows_groups | known windows "$@"
    bash scripts/test-windows.sh "$@"
    ;;
  web)
    chromium_groups | known web "$@"
    if [ $# -eq 0 ]; then mapfile -t groups < <(chromium_groups); else groups=("$@"); fi
    bash scripts/test-web.sh "${groups[@]}"
    ;;
  firefox | webkit)
    printf '%s\n' "$platform" | known "$platform" "$@"
    bash scripts/test-web.sh "$platform"
    ;;
  smoke)
    [ $# -eq 0 ] || usage
    desktop_build
    bash e2e/smoke.sh build/debug/quillop build/debug/e2e/quillop_x11_probe
    ;;
  *) usage ;;
esac
