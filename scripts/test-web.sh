#!/usr/bin/env bash
# Tests the browser page: builds it with warnings as errors, runs the unit tests' WebAssembly
# build under Node, then plays the page end to end in Debian's Chromium, headless, driven
# by playwright-core, served by a plain static server, its pictures held against the
# desktop renderer's (quillop_scene_picture, built in the debug build); and after that in
# the other two engines: Debian's Firefox ESR, headless, driven by puppeteer-core over
# WebDriver BiDi with a PulseAudio of the test's own, and Debian's WebKitGTK (MiniBrowser
# under Xvfb) driven by selenium-webdriver through a WebKitWebDriver the test starts. The
# npm packages come from package-lock.json and download no browser and no driver. Installs
# what is missing first. Pictures, sounds and logs of the run stay in build/web/e2e/.
#
#   bash scripts/test-web.sh                all of it
#   bash scripts/test-web.sh GROUP...       the page built and those groups alone (e2e.js --list)
#   bash scripts/test-web.sh firefox webkit (the other engines alone)
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

bash scripts/setup.sh --test
# Node and npm come with the machine where they can; Debian's own where they do not.
command -v node >/dev/null || bash scripts/install-missing.sh nodejs
command -v npm >/dev/null || bash scripts/install-missing.sh npm

step "the page, warnings as errors"
bash scripts/build-web.sh -DQUILLOP_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)

if [ $# -eq 0 ]; then
  step "unit tests, WebAssembly under Node"
  cmake --build --preset web -j 2
  ctest --preset web
fi

step "the page in Chromium, then Firefox and WebKit"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
  npm ci --no-audit --no-fund --loglevel=error
cmake --preset debug -DQUILLOP_WERROR=ON >/dev/null
cmake --build --preset debug -j 2 --target quillop_scene_picture quillop-relay
node tests/web/e2e.js --dist "dist/quillop-$version-web" \
  --scene-tool build/debug/tests/web/quillop_scene_picture --relay build/debug/src/relay/quillop-relay \
  --workdir build/web/e2e "$@"
