"""F11 at full-screen gives the 3/4 window and, like any key, leaves the title; F11 again gives
full-screen back; F11 held switches once; Escape still leaves the full-screen F11 brought back."""

import time

from checks import check
from harness import Game
from pictures import RED, SKY, WHITE, YELLOW, check_bird, close_to


def run(tools):
    """F11 switches full-screen off and on again, once for each press however long it is held,
    and is otherwise a key like any other: at the title it sets up a game."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H

    def windowed(_):
        return game.geometry()["width"] == W * 3 // 4

    def full(_):
        g = game.geometry()
        return (g["x"], g["y"], g["width"], g["height"]) == (0, 0, W, H)

    game.key("F11")
    game.wait_for("the 3/4 window after F11", windowed, 10, interval=0.1, shot=lambda: None)
    check(True, "F11 at full-screen: the window, %s" % game.geometry())

    def waiting_in_window(_):
        g = game.geometry()
        s = game.grab(g["x"], g["y"], g["width"], g["height"])
        fit = g["width"] / W
        return (close_to(s.at(s.left + round(220 * fit), s.top + round(H // 2 * fit)), YELLOW, 2)
                and close_to(s.at(s.left + round(320 * fit), s.top + round(H // 2 * fit)), RED, 2))

    game.wait_for("a Waiting game in the window: F11 left the title as any key does", waiting_in_window, 5,
                  interval=0.1)
    check(True, "F11 at the title: the birds wait, scaled into the window")

    game.key("F11")
    shot = game.wait_for("full-screen again after a second F11",
                         lambda s: full(s) and s.at(5, 5) == SKY and s.at(W - 6, H - 6) == SKY, 10, interval=0.1)
    tools.keep(shot, "fullscreen-again")
    check_bird(shot, YELLOW, 200, H // 2 - 25, "full-screen again: bird 1")
    check_bird(shot, RED, 300, H // 2 - 25, "full-screen again: bird 2")

    def prompt_shown(_):
        g = game.geometry()
        s = game.grab(g["x"], g["y"], g["width"], g["height"])
        return s.bbox(WHITE, (s.left + g["width"] // 4, s.top + g["height"] // 3, s.left + 3 * g["width"] // 4,
                              s.top + 2 * g["height"] // 3)) is not None

    game.keydown("F11")
    time.sleep(1.5)  # the key repeats many times meanwhile
    game.keyup("F11")
    # W starts the game, taking the start prompt away: every repeat before it has been handled.
    game.key("w")
    game.wait_for("the start prompt gone after F11 held and W", lambda s: not prompt_shown(s), 10, interval=0.05,
                  shot=lambda: None)
    check(windowed(None), "F11 held for 1.5 s switches once: the window, and it stays (%s)" % game.geometry())

    # Space sets up a fresh game, the prompt back: Escape before it has been handled.
    game.key("Escape", "space")
    game.wait_for("the start prompt back after Escape and Space", prompt_shown, 10, interval=0.05, shot=lambda: None)
    check(windowed(None), "Escape in the window leaves it a window")
    game.key("F11")
    game.wait_for("full-screen after Escape and F11", full, 10, interval=0.1, shot=lambda: None)
    game.key("Escape")
    game.wait_for("the window after Escape", windowed, 10, interval=0.1, shot=lambda: None)
    check(True, "Escape still leaves the full-screen that F11 brought back")
