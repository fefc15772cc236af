#!/usr/bin/env python3
"""End-to-end scenarios of QUILLOP: the real program in a virtual X server of its own,
driven by key presses and watched through screenshots and the sound SDL writes to a file.

    python3 e2e/run_e2e.py --game build/debug/quillop --probe build/debug/e2e/quillop_x11_probe GROUP...
    python3 e2e/run_e2e.py --list [--windows]     the groups, one a line (those played under Wine)
    python3 e2e/run_e2e.py --describe             each group, what it shows, and why Wine is left out

GROUP is one of the groups (e2e/groups/, in the order of its ORDER) or all. Each group starts
its own X server and game, and ends both however it ends. CTest runs one group a test
(ctest -L e2e). Screenshots of failures are kept in the work folder the run prints.
"""

import argparse
import os
import shlex
import shutil
import sys
import tempfile
import textwrap
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import groups  # noqa: E402
from checks import Failure  # noqa: E402
from harness import Tools  # noqa: E402


def list_groups(windows):
    for name in groups.ORDER:
        if not (windows and groups.not_under_wine(name)):
            print(name)


def describe_groups():
    def paragraph(text):
        print(textwrap.fill(" ".join(text.split()), 96, initial_indent="    ", subsequent_indent="    ",
                            break_on_hyphens=False))

    for name in groups.ORDER:
        print(name)
        paragraph(groups.load(name).__doc__)
        reason = groups.not_under_wine(name)
        if reason:
            paragraph("Not under Wine: %s." % reason)


def play_group(name, args):
    """Runs one group in a work folder of its own; True if it passed."""
    group = groups.load(name)
    workdir = args.workdir and os.path.join(args.workdir, name)
    if workdir and os.path.isdir(workdir):
        shutil.rmtree(workdir)  # only the last run's files are kept
    tools = Tools(args.game, args.probe, workdir or tempfile.mkdtemp(prefix="quillop-e2e-%s-" % name),
                  shlex.split(args.launcher or ""), args.ready_timeout)
    print("== %s: %s (files in %s)" % (name, group.run.__doc__.split("\n")[0], tools.workdir), flush=True)
    started = time.monotonic()
    try:
        group.run(tools)
        print("== %s passed in %.1f s" % (name, time.monotonic() - started), flush=True)
        return True
    except Exception as e:  # noqa: BLE001 - every kind of failure is reported the same way
        print("FAILED: %s" % e, flush=True)
        if not isinstance(e, Failure):
            traceback.print_exc()
        if tools.last_screen is not None:
            tools.keep(tools.last_screen, "last-screen")
        for game in tools.running:
            print("  game stderr:\n" + game.stderr_text(), flush=True)
        print("== %s FAILED after %.1f s (files in %s)" % (name, time.monotonic() - started, tools.workdir),
              flush=True)
        return False
    finally:
        tools.cleanup()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="print the groups' names, one a line, and end")
    parser.add_argument("--windows", action="store_true", help="with --list: only the groups played under Wine")
    parser.add_argument("--describe", action="store_true", help="print what each group shows, and end")
    parser.add_argument("--game", help="the quillop program")
    parser.add_argument("--probe", help="the quillop_x11_probe helper (faster screenshots, WM close)")
    parser.add_argument("--workdir", help="where screenshots, sound and logs go (default: a new temporary folder)")
    parser.add_argument("--launcher", help="a command the game runs under, e.g. 'wine' for its Windows build")
    parser.add_argument("--ready-timeout", type=float, default=30,
                        help="seconds the game may take to show its title screen (default 30)")
    parser.add_argument("groups", nargs="*", metavar="GROUP", help="a group, or all (see --list)")
    args = parser.parse_args()
    if args.list:
        return list_groups(args.windows)
    if args.describe:
        return describe_groups()
    if not args.groups or not args.game:
        parser.error("--game and at least one GROUP are needed (or --list, or --describe)")
    unknown = [g for g in args.groups if g not in groups.ORDER + ["all"]]
    if unknown:
        parser.error("no group %s (the groups: %s, or all)" % (", ".join(unknown), " ".join(groups.ORDER)))
    if not args.probe:
        sys.exit("--probe is needed: it closes the window the way a window manager does")
    chosen = groups.ORDER if "all" in args.groups else args.groups
    passed = sum(play_group(name, args) for name in chosen)
    print("%d passed, %d failed" % (passed, len(chosen) - passed))
    sys.exit(1 if passed < len(chosen) else 0)


if __name__ == "__main__":
    main()
