#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a prefix of its own (a fresh copy of the cached
# one, scripts/windows/wine-prefix.sh), as a player meets it:
#   - an older version, installed silently (made here from the same files with a file of its
#     own), then this version silently over it: an upgrade in place, the older file gone, the
#     desktop shortcut the player had kept;
#   - what is installed is the zip's files and the uninstaller; the Start-menu shortcut and the
#     installed-programs entry with all its values are there;
#   - the installed game plays the end-to-end smoke group;
#   - the entry's silent uninstall leaves nothing of the game, its shortcuts or its entry, and
#     keeps a file the player put in its folder.
#
#   bash scripts/windows/test-installer.sh SETUP.exe FOLDER VERSION ICON PROBE WORKDIR
#
# FOLDER is what the zip holds (and the installer was made from), ICON the installer's icon,
# PROBE the e2e suite's quillop_x11_probe. Files of the run stay in WORKDIR.
set -euo pipefail
cd "$(dirname "$0")/../.."

setup=$1 folder=$2 version=$3 icon=$4 probe=$5 work=$6
bash scripts/install-missing.sh wine wine64 python3
mkdir -p "$work"
work=$(cd "$work" && pwd)
fail() {
  echo "test-installer: FAILED: $*" >&2
  exit 1
}

template=$(bash scripts/windows/wine-prefix.sh | tail -1)
prefix=$(mktemp -d -t quillop-wine-installer.XXXXXX)
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
cp -a "$template/." "$prefix/"
# Wine makes the desktop a link to this machine's home folder; on Windows it is a folder of the
# player's own, and a shortcut put there must not land in the home folder.
for desktop in "$prefix"/drive_c/users/*/Desktop; do
  if [ -L "$desktop" ]; then rm "$desktop" && mkdir "$desktop"; fi
done
# winemenubuilder would copy every shortcut into this machine's own menus and icons.
export WINEPREFIX=$prefix WINEDEBUG=-all FONTCONFIG_FILE=$prefix/no-machine-fonts.conf \
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Installing and removing need no display.
quiet_wine() { env -u DISPLAY wine "$@"; wineserver -w; }
windows_folder() { realpath -m "$(winepath -u "$(env -u DISPLAY wine cmd /c "echo %$1%" | tr -d '\r')")"; }
local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
desktop=$(windows_folder USERPROFILE)/Desktop
installed=$local_app_data/Programs/QUILLOP
start_menu_link="$app_data/Microsoft/Windows/Start Menu/Programs/QUILLOP.lnk"
desktop_link=$desktop/QUILLOP.lnk
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUILLOP'
entry() { env -u DISPLAY wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
files_of_prefix() { (cd "$prefix/drive_c" && find . | LC_ALL=C sort); }
files_of_prefix >"$work/prefix-before.txt"

echo "== an older version, then this one over it"
older=$work/older
rm -rf "$older"
cp -r "$folder" "$older"
echo "a file this version no longer has" >"$older/only-in-older.txt"
bash scripts/windows/installer.sh "$older" 0.0.1 "$icon" "$work/older-setup.exe" >/dev/null
quiet_wine "$work/older-setup.exe" /S
[ "$(entry DisplayVersion)" = 0.0.1 ] || fail "the older version's entry is not there"
[ ! -e "$desktop_link" ] || fail "a silent install made a desktop shortcut nobody ticked"
# The player had ticked the desktop shortcut then.
cp "$start_menu_link" "$desktop_link"
quiet_wine "$setup" /S
[ ! -e "$installed/only-in-older.txt" ] || fail "the upgrade left the older version's own file"
[ -e "$desktop_link" ] || fail "the upgrade took away the desktop shortcut the player had kept"

echo "== what is installed"
diff -r --exclude=uninstall.exe "$folder" "$installed" >"$work/installed.diff" ||
  fail "the installed files are not the zip's (see $work/installed.diff)"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$start_menu_link" ] || fail "no Start-menu shortcut"
for value in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize UninstallString \
  QuietUninstallString; do
  [ -n "$(entry "$value")" ] || fail "the installed-programs entry has no $value"
done
[ "$(entry DisplayVersion)" = "$version" ] || fail "the entry says version $(entry DisplayVersion), not $version"
[ "$(entry DisplayName)" = QUILLOP ] || fail "the entry is named $(entry DisplayName)"
echo "installed in $installed; entry: $(entry DisplayName) $(entry DisplayVersion)," \
  "$(($(entry EstimatedSize))) KiB, by $(entry Publisher)"

echo "== the installed game, end to end"
# The title screen and a clean close: enough to show the installed copy starts and ends.
groups=(intro close)
python3 e2e/run_e2e.py --game "$installed/quillop.exe" --probe "$probe" --launcher wine \
  --ready-timeout 120 --workdir "$work/installed-e2e" "${groups[@]}"

echo "== the entry's silent uninstall"
echo "the player's own notes" >"$installed/notes.txt"
quiet=$(entry QuietUninstallString)
uninstaller=$(sed -n 's/^"\([^"]*\)" *\/S$/\1/p' <<<"$quiet")
[ -n "$uninstaller" ] || fail "QuietUninstallString is not '\"...\" /S': $quiet"
quiet_wine "$uninstaller" /S
[ -z "$(entry DisplayName)" ] || fail "the installed-programs entry is still there"
[ ! -e "$start_menu_link" ] || fail "the Start-menu shortcut is still there"
[ ! -e "$desktop_link" ] || fail "the desktop shortcut is still there"
left=$(cd "$installed" && find . -mindepth 1)
[ "$left" = ./notes.txt ] || fail "the game's folder holds, besides the player's file: $left"
rm -r "$installed"
# Compared with the prefix before: nothing may be left but the folder the system keeps for a
# player's programs, and the uninstaller's own copy in Temp, which it runs from so that it can
# remove itself and which the system clears.
files_of_prefix | diff "$work/prefix-before.txt" - | sed -n 's/^> //p' |
  grep -v -e '^\./users/[^/]*/AppData/Local/Programs$' -e '^\./users/[^/]*/Temp/~nsu[^/]*\.tmp' \
    >"$work/left-over.txt" || true
[ ! -s "$work/left-over.txt" ] || fail "left behind: $(tr '\n' ' ' <"$work/left-over.txt")"
echo "test-installer: passed"
