"""Screens 15, 16, 24 and 30 bits deep (1024x600): the title, both birds in their places, and
after Escape the scene scaled into the window (colours within what 5 or 6 bits a channel can
show); an 8-bit colour-map screen: "quillop: cannot draw on this screen: ..." as the one line
on stderr, status 1."""

import subprocess

from checks import Failure, check
from harness import Game
from pictures import RED, SKY, WHITE, YELLOW, centre, close_to
from play import to_waiting

# Why the Windows build, under Wine, is not played through this group.
NOT_UNDER_WINE = ("X screens of 8 and 16 bits are an X11 matter: Windows desktops are true colour, "
                  "and how Wine maps them onto such an X screen is Wine's")


def run(tools):
    """Screens of every true-colour depth Xvfb offers (15, 16, 24 and 30 bits) show the game,
    full-screen and in the window; an 8-bit colour-map screen, which it cannot paint, is refused
    in one line with status 1."""
    for depth in (15, 16, 24, 30):
        # Five or six bits a channel cannot show the sky or the pipes exactly; white, black,
        # yellow and red they can.
        tolerance = 8 if depth < 24 else 0
        x = tools.xserver(1024, 600, depth)
        game = Game(tools, x, name="depth-%d" % depth)
        game.wait_ready(tolerance=tolerance)
        W, H = game.W, game.H
        shot = game.screen()
        title = shot.bbox(WHITE, (0, 0, W, H // 2 - 95))
        check(title is not None and abs(centre(title)[0] - W // 2) <= 6,
              "depth %d: the title screen, sky blue with the white title centred (ink %s)" % (depth, title))
        shot = to_waiting(game)
        for name, colour, x1 in [("bird 1", YELLOW, 200), ("bird 2", RED, 300)]:
            box = shot.bbox(colour, (x1 - 10, H // 2 - 35, x1 + 50, H // 2 + 35))
            check(box is not None and abs(box[0] - x1) <= 2 and abs(box[2] - (x1 + 40)) <= 2,
                  "depth %d: %s in its place (found %s)" % (depth, name, box))

        game.key("Escape")
        game.wait_for("a window smaller than the screen after Escape",
                      lambda s: game.geometry()["width"] < W, 10, interval=0.1, shot=lambda: None)

        def scaled_scene(s):
            gm = game.geometry()
            fit = min(gm["width"] / W, gm["height"] / H)
            bird = (gm["x"] + round(220 * fit), gm["y"] + round(H // 2 * fit))
            corners = [(gm["x"] + 3, gm["y"] + 3), (gm["x"] + gm["width"] - 4, gm["y"] + gm["height"] - 4)]
            return (s.at(*bird) == YELLOW and
                    all(close_to(s.at(px, py), SKY, tolerance + 2) for px, py in corners))

        shot = game.wait_for("depth %d: the scene scaled into the window" % depth, scaled_scene, 5, interval=0.1)
        tools.keep(shot, "depth-%d-windowed" % depth)
        check(True, "depth %d: the scene scaled into the window, bird 1 yellow, sky at its corners" % depth)
        tools.stop_xserver(x)

    x = tools.xserver(1024, 600, 8)
    process = subprocess.Popen(tools.command(), env=dict(x.env, SDL_AUDIODRIVER="dummy"), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        _, err = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        _, err = process.communicate()
        raise Failure("depth 8: still running after 10 s instead of saying it cannot draw (stderr %r)" % err)
    check(process.returncode == 1 and err.startswith("quillop: cannot draw on this screen")
          and err.count("\n") == 1,
          "depth 8: status 1 and one line on stderr (status %d, %r)" % (process.returncode, err))
