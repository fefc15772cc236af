#!/usr/bin/env python3
"""Installs a build into a folder of its own (cmake --install with DESTDIR) and checks what a
Linux desktop would find there: the program, the launcher, the icon at every size, the
AppStream metainfo, the manual page and the licence texts, each where the desktop looks for
it, validated by the desktop's own tools and agreeing with one another.

    check_install.py --build BUILD_DIR --workdir DIR [--desktop-file-validate PATH] [--appstreamcli PATH]
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

APP_ID = "org.quillop.Quillop"
PNG_SIZES = (48, 64, 128, 256)

problems = []


def check(condition, message):
    print(("  ok: " if condition else "  FAILED: ") + message, flush=True)
    if not condition:
        problems.append(message)
    return condition


def run(cmd, **kwargs):
    return subprocess.run(cmd, capture_output=True, text=True, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--desktop-file-validate", default="desktop-file-validate")
    parser.add_argument("--appstreamcli", default="appstreamcli")
    args = parser.parse_args()

    shutil.rmtree(args.workdir, ignore_errors=True)
    root = os.path.join(args.workdir, "root")
    prefix = "/usr"
    installed = run(["cmake", "--install", args.build, "--prefix", prefix],
                    env=dict(os.environ, DESTDIR=root))
    if not check(installed.returncode == 0, "cmake --install succeeds"):
        print(installed.stdout + installed.stderr)
        sys.exit(1)
    usr = root + prefix

    def there(relative, what):
        path = os.path.join(usr, relative)
        check(os.path.isfile(path), "%s at %s/%s" % (what, prefix, relative))
        return path

    program = there("bin/quillop", "the program")
    check(os.access(program, os.X_OK), "the program may be run")
    version = run([program, "--version"])
    check(version.returncode == 0 and re.fullmatch(r"quillop \d+\.\d+\.\d+\n", version.stdout),
          "the installed program answers --version (%r)" % version.stdout)

    desktop = there("share/applications/%s.desktop" % APP_ID, "the launcher")
    result = run([args.desktop_file_validate, desktop])
    check(result.returncode == 0 and not result.stdout.strip(),
          "desktop-file-validate passes the launcher %s" % (result.stdout + result.stderr).strip())
    with open(desktop, encoding="utf-8") as f:
        entry = dict(re.findall(r"^([A-Za-z]+)=(.*)$", f.read(), re.M))
    check(entry.get("Exec", "").split()[0] == "quillop", "the launcher runs quillop, found on PATH (%r)"
          % entry.get("Exec"))
    check("Game" in entry.get("Categories", "").split(";") and "ArcadeGame" in entry.get("Categories", "").split(";"),
          "the launcher's categories are Game and ArcadeGame (%r)" % entry.get("Categories"))
    check(entry.get("Icon") == APP_ID, "the launcher's icon is named %s (%r)" % (APP_ID, entry.get("Icon")))

    svg = there("share/icons/hicolor/scalable/apps/%s.svg" % APP_ID, "the scalable icon")
    try:
        tag = ET.parse(svg).getroot().tag
    except ET.ParseError as e:
        tag = "unreadable: %s" % e
    check(tag.endswith("svg"), "the scalable icon is an SVG document (%s)" % tag)
    for size in PNG_SIZES:
        png = there("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID), "the %d-pixel icon" % size)
        if os.path.isfile(png):
            check(png_size(png) == (size, size), "the %d-pixel icon is %dx%d (%s)" % (size, size, size, png_size(png)))

    metainfo = there("share/metainfo/%s.metainfo.xml" % APP_ID, "the metainfo")
    result = run([args.appstreamcli, "validate", "--no-net", metainfo])
    check(result.returncode == 0, "appstreamcli validate --no-net passes the metainfo\n%s" % result.stdout.strip())
    component = ET.parse(metainfo).getroot()
    check(component.findtext("id") == APP_ID, "the metainfo's id is %s" % APP_ID)
    check(component.findtext("launchable") == os.path.basename(desktop),
          "the metainfo launches the installed launcher (%s)" % component.findtext("launchable"))
    newest = component.find("releases/release")
    check(newest is not None and "quillop %s\n" % newest.get("version") == version.stdout,
          "the newest release in the metainfo is the program's version (%s)" % (newest.get("version") if newest is not None else None))
    shots = [i.text for i in component.iter("image")]
    check(sorted(os.path.basename(s) for s in shots) == ["game-over.png", "intro.png", "play.png"],
          "the metainfo shows the README's three screenshots (%s)" % shots)
    check(component.find("content_rating") is not None, "the metainfo has a content rating")

    manual = there("share/man/man6/quillop.6", "the manual page, section 6")
    rendered = run(["man", "--warnings", "-E", "UTF-8", "-l", manual], env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    check(rendered.returncode == 0 and not rendered.stderr.strip(),
          "man renders the page without warnings %s" % rendered.stderr.strip())
    helped = run([program, "--help"]).stdout
    options = sorted(set(re.findall(r"^  (--[a-z]+)", helped, re.M)))
    undocumented = [o for o in options if o not in rendered.stdout]
    check(options and not undocumented, "the manual page documents every option --help lists %s (missing %s)"
          % (options, undocumented))

    there("share/doc/quillop/LICENSE", "the licence")
    there("share/doc/quillop/THIRD-PARTY-NOTICES.md", "the third-party notices")

    if problems:
        print("%d checks failed" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
