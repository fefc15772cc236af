#!/usr/bin/env bash
# Installs the Debian package on this machine with apt-get, as a player would, checks what it
# put where (the duel relay and its systemd unit too), plays the installed game's smoke test
# in a virtual X server, and removes the package again (also when a check fails). Needs root,
# or sudo.
#
#   bash tests/packaging/deb_check.sh QUILLOP.deb QUILLOP_X11_PROBE
set -euo pipefail

deb=$(realpath "$1")
probe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)

fail() {
  echo "deb: FAILED: $*" >&2
  exit 1
}

echo "deb: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Depends | sed 's/^/deb:   /'
depends=$(dpkg-deb --field "$deb" Depends)
for needed in fonts-liberation2 libsdl2-2.0-0 libcairo2 libpango-1.0-0 libc6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

# apt reads the file as its own unprivileged user: a copy it may read.
staged=$(mktemp -d -t quillop-deb.XXXXXX)
cp "$deb" "$staged/"
chmod 755 "$staged"
chmod 644 "$staged/$(basename "$deb")"

removed=0
remove() {
  [ "$removed" -eq 1 ] && return
  removed=1
  "${apt[@]}" purge quillop >/dev/null
  rm -rf "$staged"
}
trap remove EXIT

"${apt[@]}" install --no-install-recommends "$staged/$(basename "$deb")" >/dev/null
dpkg-query -W -f='${Status}\n' quillop | grep -q "install ok installed" || fail "apt-get did not install it"

for file in /usr/bin/quillop /usr/share/applications/org.quillop.Quillop.desktop \
  /usr/share/metainfo/org.quillop.Quillop.metainfo.xml /usr/share/man/man6/quillop.6 \
  /usr/share/icons/hicolor/scalable/apps/org.quillop.Quillop.svg \
  /usr/share/icons/hicolor/48x48/apps/org.quillop.Quillop.png \
  /usr/share/icons/hicolor/256x256/apps/org.quillop.Quillop.png \
  /usr/share/doc/quillop/LICENSE /usr/share/doc/quillop/THIRD-PARTY-NOTICES.md \
  /usr/bin/quillop-relay /usr/lib/systemd/system/quillop-relay.service; do
  dpkg -S "$file" >/dev/null 2>&1 || fail "$file is not the package's"
  [ -f "$file" ] || fail "$file is not installed"
done
command -v quillop | grep -qx /usr/bin/quillop || fail "quillop is not the one on PATH: $(command -v quillop)"
quillop --version | grep -qE '^quillop [0-9]+\.[0-9]+\.[0-9]+$' || fail "quillop --version: $(quillop --version)"
quillop-relay --version | grep -qE '^quillop-relay [0-9]+\.[0-9]+\.[0-9]+$' ||
  fail "quillop-relay --version: $(quillop-relay --version)"
for hardening in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict; do
  grep -qx "$hardening" /usr/lib/systemd/system/quillop-relay.service ||
    fail "the relay's unit lacks $hardening"
done
desktop-file-validate /usr/share/applications/org.quillop.Quillop.desktop || fail "the installed launcher is not valid"
appstreamcli validate --no-net /usr/share/metainfo/org.quillop.Quillop.metainfo.xml >/dev/null ||
  fail "the installed metainfo is not valid"

bash "$here/../../e2e/smoke.sh" /usr/bin/quillop "$probe" || fail "the installed game's smoke test"

remove
trap - EXIT
dpkg-query -W -f='${Status}\n' quillop 2>/dev/null | grep -q "install ok installed" && fail "it is still installed"
[ ! -e /usr/bin/quillop ] || fail "/usr/bin/quillop is left behind"
[ ! -e /usr/share/applications/org.quillop.Quillop.desktop ] || fail "the launcher is left behind"
[ ! -e /usr/bin/quillop-relay ] || fail "/usr/bin/quillop-relay is left behind"
echo "deb: installed, played, removed: passed"
