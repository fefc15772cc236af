#!/usr/bin/env bash
# Builds the Windows zip and tests it under Wine, each run on a virtual X server of its own:
# the unit tests' Windows build, then the zip's quillop.exe, unzipped afresh, played end to
# end by the e2e suite's groups that apply to Windows. The libraries (scripts/windows/deps.sh)
# and the Wine prefix (scripts/windows/wine-prefix.sh) are made once and cached outside the
# clone; a run with both cached takes a few minutes.
#
#   bash scripts/test-windows.sh            everything, the installer too
#   bash scripts/test-windows.sh GROUP...   the unit tests, those groups and the resources
#
# GROUP is one of the groups played under Wine; with groups named the installer is not
# tested.
#
# Files of the run (test output, screenshots, sound, the game's stderr) stay in
# build/windows-e2e/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh wine wine64 xvfb xdotool x11-utils python3 imagemagick \
  fonts-liberation2 unzip g++ libx11-dev

# The e2e groups played under Wine: the suite's list for Windows. A group it leaves out says
# why in its NOT_UNDER_WINE (`python3 e2e/run_e2e.py --describe` shows them).
mapfile -t groups < <(python3 e2e/run_e2e.py --list --windows)
if [ "${#groups[@]}" -eq 0 ]; then
  echo "test-windows: e2e/run_e2e.py --list --windows named no groups" >&2
  exit 1
fi
installer=true
if [ $# -gt 0 ]; then
  for group in "$@"; do
    printf '%s\n' "${groups[@]}" | grep -qxF -- "$group" && continue
    echo "test-windows: '$group' is not a group played under Wine; those are: ${groups[*]}" >&2
    exit 2
  done
  groups=("$@")
  installer=false
fi

timings=()
stage_started=$SECONDS
stage() {
  if [ -n "${stage_name:-}" ]; then timings+=("$(printf '%5d s  %s' $((SECONDS - stage_started)) "$stage_name")"); fi
  stage_name=$1
  stage_started=$SECONDS
  [ -n "$1" ] && printf '\n== %s\n' "$1"
  return 0
}

work=build/windows-e2e
xvfb_pid=""
cleanup() {
  if [ -n "${run_prefix:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$run_prefix"
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${unzipped:-}" ]; then rm -rf "$unzipped"; fi
}
trap cleanup EXIT

# The X server of a stage: start_xvfb sets DISPLAY and xvfb_pid, stop_xvfb ends it.
. scripts/lib/xvfb.sh

# Wine's processes on the stage's X server end before the server does.
stop_wine_and_xvfb() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  stop_xvfb
}

stage "the Windows build and its zip"
QUILLOP_WERROR=ON bash scripts/build-windows.sh
libs=$(bash scripts/windows/deps.sh --print-prefix)
build=build/windows-mingw
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
zip=dist/quillop-$version-windows-x86_64.zip

stage "the Wine prefix and the X helper"
mkdir -p "$work"
template=$(bash scripts/windows/wine-prefix.sh | tail -1)
# A copy of the cached prefix for this run alone: whatever Wine writes into its registry goes
# with the copy.
run_prefix=$(mktemp -d -t quillop-wine.XXXXXX)
cp -a "$template/." "$run_prefix/"
export WINEPREFIX=$run_prefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" FONTCONFIG_FILE=$WINEPREFIX/no-machine-fonts.conf
echo "Wine prefix $WINEPREFIX, a copy of $template"
g++ -std=c++20 -O2 -o "$work/quillop_x11_probe" e2e/x11_probe.cpp -lX11

stage "the unit tests, under Wine"
# Laid out as the zip lays out the game: the program beside the DLLs it imports.
bash scripts/windows/bundle.sh $build/tests/quillop_tests.exe "$libs" "$work/unit" >/dev/null 2>&1
start_xvfb 1920x1080x24 "$work/xvfb.log" || exit 1
(cd "$work/unit" && wine quillop_tests.exe --gtest_color=no) 2>&1 | tee "$work/unit-tests.log"
stop_wine_and_xvfb
summary=$(grep -E '^\[  (PASSED|FAILED|SKIPPED) +\]' "$work/unit-tests.log" || true)
unit_passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' <<<"$summary")
unit_skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\},.*/\1/p' <<<"$summary")
if [ -z "$unit_passed" ] || grep -q '^\[  FAILED  \]' <<<"$summary"; then
  echo "test-windows: the unit tests failed under Wine (see $work/unit-tests.log)" >&2
  exit 1
fi

stage "the zip's game, end to end under Wine"
unzipped=$(mktemp -d -t quillop-windows.XXXXXX)
unzip -q "$zip" -d "$unzipped"
game=$(find "$unzipped" -name quillop.exe -print -quit)
python3 e2e/run_e2e.py --game "$game" --probe "$work/quillop_x11_probe" --launcher wine \
  --ready-timeout 120 --workdir "$work/files" "${groups[@]}"

stage "the program's resources"
python3 scripts/windows/check_resources.py $build/quillop.exe "$version"

# The unit tests, each e2e group, the resources and the installer.
checked=$((unit_passed + ${#groups[@]} + 1))
if $installer; then
  stage "the installer, under Wine"
  bash scripts/windows/test-installer.sh "${zip%.zip}-setup.exe" "${zip%.zip}" \
    "$version" $build/windows/quillop.ico "$work/quillop_x11_probe" "$work/installer"
  checked=$((checked + 1))
fi

stage ""
printf '\n== stages\n'
printf '%s\n' "${timings[@]}"
echo "windows: $checked passed, 0 failed, ${unit_skipped:-0} skipped"
