#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows with MinGW-w64, the libraries the game links against
# (SDL2, Cairo, Pango and what they need) plus GoogleTest, from the upstream tarballs of
# Debian 12's source packages.
#
#   bash scripts/windows/deps.sh                 build what is missing, then print the
#                                                prefix as the last (and only) stdout line
#   bash scripts/windows/deps.sh --print-prefix  print the prefix, build nothing
#
# Everything lands in ${XDG_CACHE_HOME:-$HOME/.cache}/quillop/windows/<key>/, <key> a hash of
# the recipe; a complete prefix is only printed, an interrupted build resumes at the first
# library not yet installed. Progress goes to stderr, build output to <prefix>/.build/logs/.
# Each library is a DLL in <prefix>/bin beside the MinGW runtime DLLs and zlib1.dll, its
# licence texts in <prefix>/share/licenses/<library>/.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
triplet=x86_64-w64-mingw32
cross_file=$here/mingw-w64-x86_64.meson
toolchain=$root/cmake/mingw-w64-x86_64.cmake

usage() {
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
}

print_only=false
case "${1:-}" in
  "") ;;
  --print-prefix) print_only=true ;;
  -h | --help) usage; exit 0 ;;
  *) echo "deps: unknown argument '$1'" >&2; usage; exit 2 ;;
esac

say() { echo "deps: $*" >&2; }
die() { say "$*"; exit 1; }

# --- The key and the prefix --------------------------------------------------

# The recipe: what a prefix is built from, so that a change to any of it builds afresh. This
# script counts without its comments, which build nothing.
recipe=(
  scripts/windows/sources.sha256
  scripts/windows/mingw-w64-x86_64.meson
  cmake/mingw-w64-x86_64.cmake
  scripts/windows/libintl/libintl.h
  scripts/windows/libintl/libintl.c
  scripts/windows/libintl/COPYING
)
key=$(cd "$root" && { grep -v '^[[:space:]]*#' scripts/windows/deps.sh; sha256sum "${recipe[@]}"; } |
  sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillop/windows
prefix=$cache/$key
stamps=$prefix/.build/stamps
logs=$prefix/.build/logs

if $print_only; then
  echo "$prefix"
  exit 0
fi

# --- Debian packages ------------------------------------------------------------

packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  meson ninja-build cmake autoconf automake libtool pkg-config make
  python3 libglib2.0-dev-bin googletest dpkg-dev apt xz-utils bzip2
)
bash "$root/scripts/install-missing.sh" "${packages[@]}" >&2

# One build at a time per cache; a second caller waits, then finds it built.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9

if [ -f "$stamps/complete" ]; then
  say "already built"
  echo "$prefix"
  exit 0
fi

# --- Sources ----------------------------------------------------------------------
# Debian's source packages, fetched with apt-get through a list of our own so
# the machine's apt set-up is left alone. Only the upstream orig tarball of each
# is used, checked against sources.sha256: when a package has moved on through
# the security suite its .dsc can be gone from the mirror while the tarball,
# shared by every Debian revision of that upstream release, is still served.

sources=$cache/sources
apt_dir=$cache/apt
mkdir -p "$sources"

declare -A tarball=()    # source package -> orig tarball file name
while read -r sum file; do
  [ -n "$sum" ] || continue
  tarball[${file%%_*}]=$file
done <"$here/sources.sha256"

verified() { # file: is it there with the sum sources.sha256 gives?
  local want
  want=$(awk -v f="$1" '$2 == f { print $1 }' "$here/sources.sha256")
  [ -f "$sources/$1" ] && [ "$(sha256sum "$sources/$1" | cut -d' ' -f1)" = "$want" ]
}

mirror_of() { # suite default: the mirror the machine's apt already uses for it
  local uri
  uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
    awk -v s="$1" '$2 == s { print $1; exit }')
  echo "${uri:-$2}"
}

fetch_sources() {
  local wanted=() pkg
  for pkg in "${!tarball[@]}"; do
    verified "${tarball[$pkg]}" || wanted+=("$pkg")
  done
  [ ${#wanted[@]} -gt 0 ] || return 0

  local debian security signed=""
  debian=$(mirror_of bookworm http://deb.debian.org/debian/)
  security=$(mirror_of bookworm-security http://security.debian.org/debian-security/)
  [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
    signed="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/sources.list" <<EOF
deb-src ${signed}${debian} bookworm main
deb-src ${signed}${debian} bookworm-updates main
deb-src ${signed}${security} bookworm-security main
EOF
  local apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)"
    -o Debug::NoLocking=true
  )
  say "fetching the Debian sources of ${wanted[*]}"
  apt-get "${apt_opts[@]}" -qq update >"$apt_dir/update.log" 2>&1 ||
    { cat "$apt_dir/update.log" >&2; die "apt-get update of the source lists failed"; }
  # A missing .dsc or Debian diff makes apt-get fail; what counts is the tarball.
  (cd "$sources" && apt-get "${apt_opts[@]}" source --download-only "${wanted[@]}") \
    >"$apt_dir/source.log" 2>&1 || true
  local bad=()
  for pkg in "${wanted[@]}"; do
    verified "${tarball[$pkg]}" || bad+=("${tarball[$pkg]}")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    cat "$apt_dir/source.log" >&2
    die "missing or not matching sources.sha256: ${bad[*]} (in $sources)"
  fi
  # Keep only the tarballs: the .dsc files and Debian diffs are not used.
  (cd "$sources" && for f in *; do
    awk -v f="$f" '$2 == f { found = 1 } END { exit !found }' "$here/sources.sha256" || rm -f "$f"
  done)
}

# --- The build environment ---------------------------------------------------------

jobs=$(nproc)
work=$cache/build-$key
mkdir -p "$stamps" "$logs" "$work"

# pkg-config sees the prefix's .pc files and none of the machine's.
unset PKG_CONFIG_PATH
export PKG_CONFIG_SYSROOT_DIR=
cross_env=(
  env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
  CC=$triplet-gcc-posix CXX=$triplet-g++-posix
  AR=$triplet-gcc-ar-posix RANLIB=$triplet-gcc-ranlib-posix NM=$triplet-gcc-nm-posix
  STRIP=$triplet-strip WINDRES=$triplet-windres RC=$triplet-windres DLLTOOL=$triplet-dlltool
  CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" CFLAGS="-O2" CXXFLAGS="-O2"
)

# The part of the meson cross set-up that names this prefix.
cat >"$work/prefix.meson" <<EOF
[built-in options]
c_args = ['-I$prefix/include']
cpp_args = ['-I$prefix/include']
c_link_args = ['-L$prefix/lib']
cpp_link_args = ['-L$prefix/lib']

[properties]
pkg_config_libdir = ['$prefix/lib/pkgconfig']
EOF

unpack() { # package dir: unpack its tarball into dir, return the source folder
  mkdir -p "$2"
  tar -xf "$sources/${tarball[$1]}" -C "$2"
  local top
  top=$(find "$2" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$top" ] || die "nothing unpacked from ${tarball[$1]}"
  echo "$top"
}

meson_build() { # src build options...
  local src=$1 build=$2
  shift 2
  meson setup "$build" "$src" \
    --cross-file "$cross_file" --cross-file "$work/prefix.meson" \
    --prefix "$prefix" --libdir lib --buildtype release --default-library shared \
    --wrap-mode nodownload -Dstrip=true "$@"
  ninja -C "$build" -j "$jobs"
  meson install -C "$build" --no-rebuild
}

cmake_build() { # src build options...
  local src=$1 build=$2
  shift 2
  "${cross_env[@]}" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLOP_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build" --strip
}

configure_build() { # src build options...: autotools, building out of tree
  local src=$1 build=$2
  shift 2
  mkdir -p "$build"
  (cd "$build" && "${cross_env[@]}" "$src/configure" --host=$triplet --prefix="$prefix" \
    --enable-shared --disable-static "$@")
}

licenses() { # name src files...: the licence texts shipped with a library
  local name=$1 src=$2 f
  shift 2
  mkdir -p "$prefix/share/licenses/$name"
  for f in "$@"; do
    cp -r "$src/$f" "$prefix/share/licenses/$name/"
  done
}

# --- The libraries, in build order --------------------------------------------------

build_zlib() {
  # Debian's MinGW zlib, taken into the prefix with a .pc file naming it there.
  local sys=/usr/$triplet
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/bin"
  cp "$sys/include/zlib.h" "$sys/include/zconf.h" "$prefix/include/"
  cp "$sys/lib/libz.dll.a" "$prefix/lib/"
  cp "$sys/lib/zlib1.dll" "$prefix/bin/"
  local version
  version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$sys/include/zlib.h")
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
  licenses zlib /usr/share/doc/libz-mingw-w64 copyright
}

build_runtime() {
  # The compiler's own DLLs that C++ code and threads pull in.
  local f
  for f in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    cp "$($triplet-gcc-posix -print-file-name=$f)" "$prefix/bin/"
  done
  licenses gcc-runtime /usr/share/doc/gcc-mingw-w64-base copyright
  licenses winpthreads /usr/share/doc/mingw-w64-common copyright
}

build_libintl() {
  # glib needs a libintl; this one translates nothing. A static library, so no
  # extra DLL ships, found by glib's dependency('intl') through -L and -I.
  local b=$1
  $triplet-gcc-posix -O2 -Wall -Wextra -c "$here/libintl/libintl.c" -o "$b/libintl.o"
  rm -f "$b/libintl.a"
  $triplet-gcc-ar-posix rcs "$b/libintl.a" "$b/libintl.o"
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$here/libintl/libintl.h" "$prefix/include/"
  cp "$b/libintl.a" "$prefix/lib/"
  licenses libintl "$here/libintl" COPYING
}

build_libffi() {
  local src
  src=$(unpack libffi "$1/src")
  configure_build "$src" "$1/build" --disable-docs --disable-multi-os-directory
  "${cross_env[@]}" make -C "$1/build" -j "$jobs"
  make -C "$1/build" install-strip
  licenses libffi "$src" LICENSE
}

build_pcre2() {
  local src
  src=$(unpack pcre2 "$1/src")
  cmake_build "$src" "$1/build" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  licenses pcre2 "$src" LICENCE
}

build_glib() {
  local src
  src=$(unpack glib2.0 "$1/src")
  meson_build "$src" "$1/build" -Dauto_features=disabled -Dtests=false \
    -Dinstalled_tests=false -Dnls=disabled -Dgtk_doc=false -Dman=false -Dxattr=false -Dlibmount=disabled -Dselinux=disabled \
    -Dsysprof=disabled -Dlibelf=disabled -Ddtrace=false -Dsystemtap=false
  licenses glib "$src" COPYING LICENSES
}

build_fribidi() {
  local src
  src=$(unpack fribidi "$1/src")
  # fribidi 1.0.8 cannot leave out its command-line tool and tests; they are small.
  meson_build "$src" "$1/build" -Ddocs=false
  licenses fribidi "$src" COPYING
}

build_pixman() {
  local src
  src=$(unpack pixman "$1/src")
  # Not -Dauto_features=disabled: that would turn off its SSE2 and SSSE3 paths.
  meson_build "$src" "$1/build" -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled \
    -Dopenmp=disabled
  licenses pixman "$src" COPYING
}

build_libpng() {
  local src
  src=$(unpack libpng1.6 "$1/src")
  cmake_build "$src" "$1/build" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
  licenses libpng "$src" LICENSE
}

build_cairo() {
  # Win32 surfaces and fonts and PNG only; the test suite and tools are never
  # built, only src/.
  local src
  src=$(unpack cairo "$1/src")
  # Its configure asks for -D_FORTIFY_SOURCE=2 among its warning flags, and the
  # fortified memcpy it then calls lives in libssp, not in MinGW-w64's C library.
  sed -i 's/^MAYBE_WARN="$MAYBE_WARN -Wp,-D_FORTIFY_SOURCE=2"$//' "$src/configure"
  if grep -q -- '-Wp,-D_FORTIFY_SOURCE=2' "$src/configure"; then
    echo "cairo's configure no longer asks for _FORTIFY_SOURCE the way this expects"
    exit 1
  fi
  configure_build "$src" "$1/build" --disable-gtk-doc \
    --enable-win32=yes --enable-win32-font=yes --enable-png=yes \
    --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xlib-xcb --disable-xcb-shm \
    --disable-qt --disable-quartz --disable-quartz-font --disable-quartz-image \
    --disable-os2 --disable-beos --disable-drm --disable-gallium \
    --disable-gl --disable-glesv2 --disable-glesv3 --disable-cogl --disable-directfb \
    --disable-vg --disable-egl --disable-glx --disable-wgl \
    --disable-script --disable-ft --disable-fc --disable-ps --disable-pdf --disable-svg \
    --disable-test-surfaces --disable-tee --disable-xml --disable-gobject \
    --disable-trace --disable-interpreter --disable-symbol-lookup --disable-valgrind
  "${cross_env[@]}" make -C "$1/build/src" -j "$jobs"
  make -C "$1/build/src" install-strip
  licenses cairo "$src" COPYING COPYING-LGPL-2.1 COPYING-MPL-1.1
}

build_harfbuzz() {
  local src
  src=$(unpack harfbuzz "$1/src")
  # Without FreeType, GLib or ICU: Pango hands it the font tables itself, and
  # it has its own Unicode data.
  meson_build "$src" "$1/build" -Dauto_features=disabled -Dtests=disabled -Ddocs=disabled \
    -Dintrospection=disabled -Dbenchmark=disabled
  licenses harfbuzz "$src" COPYING
}

build_pango() {
  local src
  src=$(unpack pango1.0 "$1/src")
  # The win32 backend with Cairo's win32 fonts: no fontconfig, no FreeType.
  meson_build "$src" "$1/build" -Dauto_features=disabled -Dcairo=enabled -Dgtk_doc=false \
    -Dinstall-tests=false
  licenses pango "$src" COPYING
}

build_sdl2() {
  local src
  src=$(unpack libsdl2 "$1/src")
  cmake_build "$src" "$1/build" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_TESTS=OFF -DSDL_INSTALL_TESTS=OFF
  licenses SDL2 "$src" LICENSE.txt
}

build_googletest() {
  # For the game's unit tests built for Windows; static, never shipped.
  cmake_build /usr/src/googletest "$1/build" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -DBUILD_SHARED_LIBS=OFF
  licenses googletest /usr/share/doc/googletest copyright
}

libraries=(zlib runtime libintl libffi pcre2 glib fribidi pixman libpng cairo harfbuzz pango sdl2
  googletest)

# --- Run --------------------------------------------------------------------------

started=$(date +%s)
needs_sources=false
for lib in "${libraries[@]}"; do
  [ -f "$stamps/$lib" ] || needs_sources=true
done
if $needs_sources; then
  fetch_sources
fi

say "building into $prefix with $jobs jobs"
declare -A took=()
for lib in "${libraries[@]}"; do
  if [ -f "$stamps/$lib" ]; then
    took[$lib]="built before"
    continue
  fi
  say "building $lib (log: $logs/$lib.log)"
  t0=$(date +%s)
  rm -rf "${work:?}/$lib"
  mkdir -p "$work/$lib"
  # In its own subshell, outside any condition, so that set -e holds in it.
  set +e
  (
    set -ex
    build_"$lib" "$work/$lib"
  ) >"$logs/$lib.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$logs/$lib.log" >&2
    die "building $lib failed; its log is $logs/$lib.log"
  fi
  rm -rf "${work:?}/$lib"
  touch "$stamps/$lib"
  took[$lib]="$(($(date +%s) - t0)) s"
done
rm -rf "$work"
touch "$stamps/complete"

for lib in "${libraries[@]}"; do
  printf 'deps: %-12s %s\n' "$lib" "${took[$lib]}" >&2
done
say "total $(($(date +%s) - started)) s"
echo "$prefix"
