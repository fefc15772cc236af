#!/usr/bin/env python3
"""Checks the resources of the Windows program, as Explorer and the file's Properties read
them: its icon, in every size Windows asks for; its version, in numbers and in words, equal to
the project's; its names and copyright, as LICENSE has them; and a manifest that declares
per-monitor DPI awareness and the Windows versions it was made for.

    python3 scripts/windows/check_resources.py quillop.exe VERSION

The resources are taken out with wrestool (Debian's icoutils, installed if missing). Prints one line per check
passed, or what is wrong and exits 1."""

import os
import re
import struct
import subprocess
import sys
import tempfile

ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def extract(exe, kind):
    """The raw bytes of the resource of type `kind` named 1, or None."""
    out = subprocess.run(["wrestool", "-x", "--raw", "--type=%s" % kind, "--name=1", exe],
                         capture_output=True, check=False)
    return out.stdout or None


def icon_sizes(exe):
    """The sizes of the program's first icon group, read back as an .ico file."""
    with tempfile.TemporaryDirectory() as tmp:
        ico = os.path.join(tmp, "icon.ico")
        with open(ico, "wb") as f:
            f.write(subprocess.run(["wrestool", "-x", "--type=14", "--name=1", exe],
                                   capture_output=True, check=True).stdout)
        listing = subprocess.run(["icotool", "-l", ico], capture_output=True, text=True, check=True).stdout
    return sorted(int(w) for w, h in re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=32", listing)
                  if w == h)


def version_info(raw):
    """The fixed file and product versions, as dotted text, and the strings of VERSIONINFO."""
    signature = raw.find(struct.pack("<I", 0xFEEF04BD))
    if signature < 0:
        return None, None, {}
    fms, fls, pms, pls = struct.unpack_from("<4I", raw, signature + 8)

    def dotted(ms, ls):
        return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    # Each string is a block: length, value length, type, the key in UTF-16 ending in a 0,
    # padding to 4 bytes, the value ending in a 0. Read them by their keys.
    text = raw.decode("utf-16-le", errors="replace")
    strings = {}
    for key in ["CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName",
                "ProductVersion", "OriginalFilename"]:
        m = re.search(re.escape(key) + "\0+([^\0]*)\0", text)
        if m:
            strings[key] = m.group(1)
    return dotted(fms, fls), dotted(pms, pls), strings


def main():
    exe, version = sys.argv[1], sys.argv[2]
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "install-missing.sh"), "icoutils"], check=True)
    problems = []

    def check(ok, passed, failed):
        if ok:
            print("resources: " + passed)
        else:
            problems.append(failed)

    listing = subprocess.run(["wrestool", "-l", exe], capture_output=True, text=True, check=False).stdout
    sizes = icon_sizes(exe) if "type=group_icon" in listing else []
    check(sizes == ICON_SIZES, "the icon in %s px" % ", ".join(map(str, sizes)),
          "the icon's sizes are %s, not %s" % (sizes, ICON_SIZES))

    raw = extract(exe, 16)
    file_version, product_version, strings = version_info(raw or b"")
    numbers = (version.split("-")[0].split("+")[0].split(".") + ["0"] * 4)[:4]
    dotted = ".".join(str(int(n)) for n in numbers)
    check(file_version == dotted and product_version == dotted,
          "file and product version %s" % dotted,
          "the version numbers are %s and %s, not %s" % (file_version, product_version, dotted))
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        copyright_line = next((line.strip() for line in f if line.startswith("Copyright (c) ")), "")
    wanted = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "QUILLOP",
        "FileDescription": "QUILLOP",
        "OriginalFilename": "quillop.exe",
        "LegalCopyright": copyright_line,
        "CompanyName": copyright_line[len("Copyright (c) "):],
    }
    for key, value in wanted.items():
        check(strings.get(key) == value, '%s "%s"' % (key, value),
              '%s is "%s", not "%s"' % (key, strings.get(key), value))

    manifest = (extract(exe, 24) or b"").decode("utf-8", errors="replace")
    check("PerMonitorV2" in manifest and "true/pm" in manifest,
          "a manifest declaring per-monitor DPI awareness (v2)",
          "no manifest declaring per-monitor DPI awareness v2")
    windows_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
    check(windows_10 in manifest, "the manifest names Windows 10 and 11 as supported",
          "the manifest does not name Windows 10 and 11 as supported")

    for p in problems:
        print("resources: FAILED: " + p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
