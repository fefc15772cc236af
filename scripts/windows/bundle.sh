#!/usr/bin/env bash
# Lays out what a Windows player unzips: quillop.exe, every DLL it needs found by following
# the imports of the program and of each DLL it takes in turn (so nothing rests on a list
# kept by hand), and the licence texts of the bundled libraries.
#
#   bash scripts/windows/bundle.sh EXE PREFIX OUTDIR
#
# DLLs are looked up in PREFIX/bin and in MinGW-w64's runtime folders; an import found in
# neither is the system's own (KERNEL32.dll, USER32.dll, ...) and is left to Windows.
set -euo pipefail

exe=$1 prefix=$2 out=$3
triplet=x86_64-w64-mingw32
objdump=$triplet-objdump
search=("$prefix/bin" /usr/$triplet/lib /usr/$triplet/bin)
for d in /usr/lib/gcc/$triplet/*-posix; do search+=("$d"); done

find_dll() {
  local name=$1 dir hit
  for dir in "${search[@]}"; do
    hit=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
    if [ -n "$hit" ]; then
      echo "$hit"
      return 0
    fi
  done
  return 1
}

imports() {
  "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

rm -rf "$out"
mkdir -p "$out/licenses"
cp "$exe" "$out/"

declare -A seen=()
queue=("$exe")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    if path=$(find_dll "$dll"); then
      cp "$path" "$out/"
      queue+=("$path")
      echo "bundle: $dll"
    else
      echo "bundle: $dll is the system's" >&2
    fi
  done < <(imports "$file")
done

# The libraries' own licence texts, LGPL ones included (the MinGW runtime's among them), and
# the game's. GoogleTest is built beside them for the tests only and is not shipped. Links
# among them (GLib's COPYING) are copied as the files they name: Windows has none.
if [ -d "$prefix/share/licenses" ]; then
  cp -rL "$prefix/share/licenses/." "$out/licenses/"
  rm -rf "$out/licenses/googletest"
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for f in LICENSE THIRD-PARTY-NOTICES.md; do
  if [ -f "$root/$f" ]; then cp "$root/$f" "$out/"; fi
done
