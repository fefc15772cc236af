#!/usr/bin/env bash
# Makes, once, the Wine prefix that the Windows build is tested in, and prints its path as
# the last line on stdout. It is cached outside the clone, keyed by Wine's version and this
# script, under ${XDG_CACHE_HOME:-$HOME/.cache}/quillop/wine-<version>-<hash>/.
#
#   bash scripts/windows/wine-prefix.sh
#
# It is a template: run Wine in a copy of it, with WINEPREFIX set to the copy and
# FONTCONFIG_FILE to <copy>/no-machine-fonts.conf (see below). Wine writes into the prefix it
# runs in (one run without that variable registers every font of the machine there for good),
# so a run in the template itself would change what every later test sees.
#
# A real Windows has Arial; Wine has not. In this prefix only, Arial is Liberation Sans, the
# metric-compatible face the game falls back to on Linux, so that the game's font check
# passes and the texts are set as they are there. Nothing of this goes into the zip.
set -euo pipefail

say() { echo "wine-prefix: $*" >&2; }

export WINEDEBUG=-all
version=$(wine --version | sed 's/ .*//')
key=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)
prefix=${XDG_CACHE_HOME:-$HOME/.cache}/quillop/$version-$key
if [ -f "$prefix/.quillop-ready" ]; then
  echo "$prefix"
  exit 0
fi

export WINEPREFIX=$prefix WINEARCH=win64
# Wine offers a program the machine's own fonts as well, through fontconfig; a Windows
# machine has none of them, and Pango fails to describe some (DejaVu's condensed and light
# faces), complaining on stderr. Whoever runs Wine in this prefix points FONTCONFIG_FILE at
# this empty configuration, so that the fonts are Windows' and the ones installed below.
fontconfig=$prefix/no-machine-fonts.conf
# No prompts to install Mono or Gecko: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

started=$SECONDS
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
say "making $prefix"
mkdir -p "$prefix"
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig/>\n' >"$fontconfig"
export FONTCONFIG_FILE=$fontconfig
# With 64-bit Wine only, wineboot says it misses the 32-bit rundll32; nothing here needs it.
wineboot --init >/dev/null 2>&1 || true
wineserver -w

# Liberation Sans installed as Windows installs a font: its files in the Fonts folder and
# registered by name, so that DirectWrite, through which Pango lists the fonts, has it.
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
installed='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
for style in Regular Bold Italic BoldItalic; do
  cp "/usr/share/fonts/truetype/liberation2/LiberationSans-$style.ttf" "$fonts/"
  name="Liberation Sans $(sed 's/Regular//; s/BoldItalic/Bold Italic/' <<<"$style")"
  wine reg add "$installed" /v "${name% } (TrueType)" /t REG_SZ /d "LiberationSans-$style.ttf" /f \
    >/dev/null
done
# Arial stands for Liberation Sans: for GDI through Wine's own replacement table, and for
# Pango through the system's font links, which it takes as aliases ("Arial" is looked for
# as "Arial, Liberation Sans").
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
  >/dev/null
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Arial \
  /t REG_MULTI_SZ /d 'LiberationSans-Regular.ttf,Liberation Sans' /f >/dev/null
wineserver -w

touch "$prefix/.quillop-ready"
say "made in $((SECONDS - started)) s"
echo "$prefix"
