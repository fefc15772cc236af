"""Space gives a fresh Waiting game; Escape gives a resizable window 3/4 of the screen showing the
whole scene scaled; other sizes add black bars left and right or above and below; Up starts the
game there; a 4x4 window does no harm; closing the window ends the game."""

import re
import subprocess
import time

from checks import Failure, check
from harness import Game
from pictures import (BLACK, RED, SKY, WHITE, YELLOW, check_bird, check_block_centred, check_score_line, close_to,
                      no_green, text_lines)
from play import start_and_follow, to_waiting, wait_game_over


def run(tools):
    """Space gives a fresh Waiting game; Escape leaves full-screen for a smaller window that
    shows the whole scene scaled, black bars where the aspect leaves room."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    to_waiting(game)
    start_and_follow(game)
    wait_game_over(game)
    check_space_restarts(tools, game)

    escape_to_window(game)
    check_scaled(tools, game, "windowed")
    for size in [(1440, 600), (800, 800)]:
        resize(game, size)
        game.wait_for("the window at %dx%d" % size,
                      lambda s: (game.geometry()["width"], game.geometry()["height"]) == size, 5,
                      interval=0.1, shot=lambda: None)
        check_scaled(tools, game, "resized to %dx%d" % size)
    check_up_starts_in_window(game)

    # A window shrunk to almost nothing, then enlarged again, still shows the scene.
    for size in [(4, 4), (960, 540)]:
        resize(game, size)
        time.sleep(0.3)
        check(game.alive(), "the game survives a %dx%d window" % size)
    game.key("space")
    check_scaled(tools, game, "back at 960x540")

    game.close_window()
    try:
        status = game.process.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "closing the window out of full-screen ends the game with status 0 (%s)" % status)


def check_space_restarts(tools, game):
    """Space at the GAME OVER panel: a fresh Waiting game, the panel gone."""
    W, H = game.W, game.H
    shot = to_waiting(game, "space")
    tools.keep(shot, "after-space")
    check_bird(shot, YELLOW, 200, H // 2 - 25, "bird 1 after Space")
    check_bird(shot, RED, 300, H // 2 - 25, "bird 2 after Space")
    check(no_green(shot), "after Space: no pipes")
    prompt = text_lines(shot, (W // 2 - 600, H // 2 - 250, W // 2 + 600, H // 2 + 250))
    check_block_centred(prompt, W // 2, H // 2, "after Space: the start prompt, and no GAME OVER", 2)
    check_score_line(shot, W, "after Space: score line")


def escape_to_window(game):
    """Escape at full-screen: a resizable window 3/4 of the screen."""
    W, H = game.W, game.H
    game.key("Escape")
    game.wait_for("a window smaller than the screen after Escape",
                  lambda s: game.geometry()["width"] < W, 10, interval=0.1, shot=lambda: None)
    geometry = game.geometry()
    check(abs(geometry["width"] - W * 3 // 4) <= 2 and abs(geometry["height"] - H * 3 // 4) <= 2,
          "after Escape the window is 3/4 of the screen (%s)" % geometry)
    hints = subprocess.run(["xprop", "-id", str(game.window), "WM_NORMAL_HINTS"], env=game.x.env,
                           capture_output=True, text=True).stdout
    biggest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(not biggest or (int(biggest.group(1)) > geometry["width"] and int(biggest.group(2)) > geometry["height"]),
          "the window may be resized (largest size it allows: %s)"
          % ("%s by %s" % biggest.groups() if biggest else "no limit"))


def resize(game, size):
    """Sets the window's size, as a user dragging its edge would."""
    subprocess.run(["xdotool", "windowsize", str(game.window), str(size[0]), str(size[1])], env=game.x.env,
                   check=True, capture_output=True)


def window_shot(game):
    """A shot of the window, and the window's geometry when it was taken."""
    gm = game.geometry()
    return game.grab(gm["x"], gm["y"], gm["width"], gm["height"]), gm


def scaled_scene_problems(s, gm, W, H):
    """What is wrong with the Waiting scene of a WxH screen scaled into the window shot s of
    geometry gm: the scene must fit it with its aspect kept, black bars where room is left
    over. An empty list when nothing is."""
    w, h = gm["width"], gm["height"]
    fit = min(w / W, h / H)
    sw, sh = round(W * fit), round(H * fit)
    ox, oy = (w - sw) // 2, (h - sh) // 2
    X, Y = s.left, s.top

    def at(px, py):
        return s.at(X + px, Y + py)

    problems = []
    for px, py in [(ox + 3, oy + 3), (ox + sw - 4, oy + 3), (ox + 3, oy + sh - 4), (ox + sw - 4, oy + sh - 4)]:
        if not close_to(at(px, py), SKY, 2):
            problems.append("not sky blue at the scene's corner (%d, %d): %s" % (px, py, at(px, py)))
    for name, colour, bx in [("bird 1", YELLOW, 220), ("bird 2", RED, 320)]:
        px, py = ox + round(bx * fit), oy + round(H // 2 * fit)
        if not close_to(at(px, py), colour, 2):
            problems.append("%s not at (%d, %d): %s" % (name, px, py, at(px, py)))
    ink = s.bbox(WHITE, (X + ox + sw // 4, Y + oy + sh // 3, X + ox + 3 * sw // 4, Y + oy + 2 * sh // 3))
    if ink is None:
        problems.append("no start prompt at the middle")
    if ox > 4:
        for px in (1, ox - 3, w - ox + 2, w - 2):
            if at(px, h // 2) != BLACK:
                problems.append("no black bar at x=%d: %s" % (px, at(px, h // 2)))
    if oy > 4:
        for py in (1, oy - 3, h - oy + 2, h - 2):
            if at(w // 2, py) != BLACK:
                problems.append("no black bar at y=%d: %s" % (py, at(w // 2, py)))
    return problems


def check_scaled(tools, game, label):
    """Waits up to 5 s for the window to show the whole scene scaled; keeps the last shot."""
    W, H = game.W, game.H
    result = {}

    def ok(_):
        s, gm = window_shot(game)
        result["shot"], result["gm"] = s, gm
        result["problems"] = scaled_scene_problems(s, gm, W, H)
        return not result["problems"]

    try:
        game.wait_for(label, ok, 5, interval=0.1, shot=lambda: None)
    except Failure:
        tools.keep(result["shot"], label.replace(" ", "-"))
        raise Failure("%s: %s" % (label, "; ".join(result["problems"])))
    tools.keep(result["shot"], label.replace(" ", "-"))
    check(True, "%s: the whole scene, scaled %.3f, in a %dx%d window" % (
        label, min(result["gm"]["width"] / W, result["gm"]["height"] / H), result["gm"]["width"],
        result["gm"]["height"]))


def check_up_starts_in_window(game):
    """Up starts the game in the window too: bird 1 falls in the scaled picture."""
    W, H = game.W, game.H
    gm = game.geometry()
    fit = min(gm["width"] / W, gm["height"] / H)
    oy = (gm["height"] - round(H * fit)) // 2
    column = (gm["x"] + (gm["width"] - round(W * fit)) // 2 + round(220 * fit), gm["y"])

    def yellow_middle(s):
        ys = [y for y in range(s.height) if close_to(s.at(column[0], s.top + y), YELLOW, 2)]
        return (ys[0] + ys[-1]) / 2 if ys else None

    def grab_column():
        return game.grab(column[0], column[1], 1, gm["height"])

    before = yellow_middle(grab_column())
    game.key("Up")
    game.wait_for("bird 1 falling in the window after Up",
                  lambda s: yellow_middle(s) is None or yellow_middle(s) > before + 20, 3,
                  interval=0.02, shot=grab_column)
    check(before is not None and abs(before - (oy + H // 2 * fit)) <= 3,
          "windowed: Up starts the game; bird 1 leaves y=%.0f" % before)
