#!/usr/bin/env bash
# Builds the Windows installer from the folder the zip is made of, with NSIS
# (data/windows/quillop.nsi):
#
#   bash scripts/windows/installer.sh FOLDER VERSION ICON OUT.exe
#
# The lists of what to install and what to remove are made here from FOLDER, file by file, so
# that the uninstaller removes exactly what the installer put there.
set -euo pipefail

folder=$1 version=$2 icon=$3 out=$4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bash "$root/scripts/install-missing.sh" nsis

# Windows keeps four numbers in a file's version.
IFS=. read -r -a numbers <<<"${version%%[-+]*}"
while [ ${#numbers[@]} -lt 4 ]; do numbers+=(0); done
numbers=$(IFS=.; echo "${numbers[*]:0:4}")
publisher=$(sed -n 's/^Copyright (c) //p' "$root/LICENSE" | head -1)
[ -n "$publisher" ] || { echo "installer: LICENSE has no \"Copyright (c) ...\" line" >&2; exit 1; }

lists=$(mktemp -d -t quillop-nsis.XXXXXX)
trap 'rm -rf "$lists"' EXIT
folder=$(cd "$folder" && pwd)

# NSIS reads $ as its own; a name holding one doubles it.
nsis_text() { sed 's/\$/$$/g; s|/|\\|g' <<<"$1"; }

{
  while read -r dir; do
    rel=${dir#"$folder"}
    echo "SetOutPath \"\$INSTDIR$(nsis_text "$rel")\""
    find "$dir" -maxdepth 1 -type f | LC_ALL=C sort | while read -r f; do
      echo "File \"$(sed 's/\$/$$/g' <<<"$f")\""
    done
  done < <(find "$folder" -type d | LC_ALL=C sort)
} >"$lists/files.nsh"

{
  find "$folder" -type f | LC_ALL=C sort | while read -r f; do
    echo "Delete \"\$INSTDIR$(nsis_text "${f#"$folder"}")\""
  done
  # Folders deepest first, each only once it is empty: one a player put files in stays.
  find "$folder" -mindepth 1 -type d | LC_ALL=C sort -r | while read -r d; do
    echo "RMDir \"\$INSTDIR$(nsis_text "${d#"$folder"}")\""
  done
} >"$lists/unfiles.nsh"

mkdir -p "$(dirname "$out")"
makensis -V2 -NOCD \
  "-DVERSION=$version" "-DVERSION_NUMBERS=$numbers" "-DPUBLISHER=$publisher" \
  "-DBUNDLE=$folder" "-DFILES=$lists/files.nsh" "-DUNFILES=$lists/unfiles.nsh" \
  "-DICON=$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")" "-DOUTFILE=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")" \
  "$root/data/windows/quillop.nsi"
