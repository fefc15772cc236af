"""--help and --version answer on stdout with status 0, and mistaken arguments with one line
naming them and the usage on stderr, status 2, all without opening a window; --windowed opens a
resizable window 3/4 of the screen, centred, showing the title scaled; the window's icon shows
the birds, the sky and a pipe; its class is the launcher's StartupWMClass."""

import os
import re
import subprocess
import time

from checks import Failure, check
from harness import Game
from pictures import SKY, WHITE, close_to


def run_without_display(tools, args):
    """The program with these arguments and no display to open: (status, stdout, stderr)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    process = subprocess.run(tools.command() + args, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=10)
    return process.returncode, process.stdout, process.stderr


def run(tools):
    """--help, --version and mistaken arguments answer without a window; --windowed starts in the
    resizable window; the window carries the launcher's icon and class."""
    # Without a display any attempt at a window would end in status 1: these never make one.
    status, out, err = run_without_display(tools, ["--help"])
    check(status == 0 and not err, "--help: status 0, nothing on stderr (%d, %r)" % (status, err))
    check(out.startswith("usage: quillop [--windowed] [--verbose] [--help] [--version]\n"),
          "--help: the usage first (%r)" % out[:80])
    missing = [w for w in ["--windowed", "--verbose", "--version", "W ", "Up ", "Space", "Escape", "F11", "Start",
                           "Back"] if w not in out]
    check(not missing, "--help: the options, the keys and the controllers' buttons (missing %s)" % missing)

    status, out, err = run_without_display(tools, ["--version"])
    check(status == 0 and not err and re.fullmatch(r"quillop \d+\.\d+\.\d+\n", out),
          "--version: one line 'quillop X.Y.Z', status 0 (%d, %r, %r)" % (status, out, err))

    for args in (["--bogus"], ["--windowed", "-h"], ["--help", "extra"], ["--version=2"]):
        bad = [a for a in args if a not in ("--help", "--windowed", "--verbose", "--version")][0]
        status, out, err = run_without_display(tools, args)
        lines = err.splitlines()
        check(status == 2 and not out and len(lines) == 2 and lines[0] == "quillop: unknown argument '%s'" % bad
              and lines[1].startswith("usage: quillop "),
              "%s: status 2, one line naming %s and the usage (%d, %r)" % (" ".join(args), bad, status, err))

    x = tools.xserver(1920, 1080)
    game = Game(tools, x, args=["--windowed"])
    W, H = game.W, game.H
    deadline = time.monotonic() + 30
    while game.window is None:
        try:
            game.window = game.find_window()
        except Failure:
            if time.monotonic() > deadline or not game.alive():
                raise Failure("no window appeared for --windowed")
            time.sleep(0.1)
    def windowed_geometry(g):
        return (g["width"], g["height"]) == (W * 3 // 4, H * 3 // 4) and (g["x"], g["y"]) == (W // 8, H // 8)

    # Wine may map the window a moment before the size it was given while hidden reaches the
    # X server (a busy machine makes that moment long); the X11 build maps it at that size.
    settle = time.monotonic() + (20 if tools.under_wine else 0)
    geometry = game.geometry()
    while not windowed_geometry(geometry) and time.monotonic() < settle:
        time.sleep(0.1)
        geometry = game.geometry()
    check(windowed_geometry(geometry),
          "--windowed: a window of 3/4 of the screen in the middle of it (%s)" % geometry)

    def title_in_window(_):
        s = game.grab(geometry["x"], geometry["y"], geometry["width"], geometry["height"])
        corners = [(3, 3), (geometry["width"] - 4, 3), (3, geometry["height"] - 4),
                   (geometry["width"] - 4, geometry["height"] - 4)]
        corners_sky = all(close_to(s.at(s.left + cx, s.top + cy), SKY, 2) for cx, cy in corners)
        middle = (s.left + geometry["width"] // 4, s.top + geometry["height"] // 3,
                  s.left + 3 * geometry["width"] // 4, s.top + 2 * geometry["height"] // 3)
        return corners_sky and s.bbox(WHITE, middle) is not None

    shot = game.wait_for("the title screen scaled into the window", title_in_window, 20, interval=0.1)
    tools.keep(shot, "windowed-title")
    hints = subprocess.run(["xprop", "-id", str(game.window), "WM_NORMAL_HINTS"], env=x.env,
                           capture_output=True, text=True).stdout
    biggest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(not biggest or int(biggest.group(1)) > geometry["width"], "--windowed: the window may be resized")

    if tools.under_wine:
        # Windows hands the window's icon to the desktop at its own sizes and names the window's
        # class after the program; what Wine makes of them for X is Wine's.
        print("  (under Wine the window's icon and class are Wine's: not checked)", flush=True)
    else:
        check_icon_and_class(game, x)

    game.close_window()
    check(game.process.wait(5) == 0, "--windowed: closing the window ends the game with status 0")


def check_icon_and_class(game, x):
    """The window's icon, as a Linux desktop shows it, and its class, as the launcher names it."""
    icon = game.icon()
    check(icon is not None and icon[0] == icon[1] >= 48, "the window has a square icon (%s)"
          % (icon[:2] if icon else None,))
    size, pixels = icon[0], icon[2]

    def icon_at(gx, gy):  # on the icon's 48 by 48 grid
        return pixels[int(gy * size / 48) * size + int(gx * size / 48)]

    spots = {"bird 1": (14, 28, 0xFFFFFF00), "bird 2": (24.5, 20, 0xFFFF0000), "the sky": (8, 8, 0xFF87CEEB),
             "a pipe": (38, 8, 0xFF008000), "a see-through corner": (0.5, 0.5, 0x00000000)}
    wrong = {k: hex(icon_at(gx, gy)) for k, (gx, gy, want) in spots.items() if icon_at(gx, gy) != want}
    check(not wrong, "the icon shows the yellow and red birds, the sky and a pipe (wrong: %s)" % wrong)

    wm_class = subprocess.run(["xprop", "-id", str(game.window), "WM_CLASS"], env=x.env, capture_output=True,
                              text=True).stdout
    launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                            "org.quillop.Quillop.desktop")
    with open(launcher, encoding="utf-8") as f:
        startup_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
    check('"%s"' % startup_class in wm_class,
          "the window's class %s is the launcher's StartupWMClass %r" % (wm_class.strip(), startup_class))
