"""Out of full-screen the window is the player's: the size and place it had before F11 come
back on leaving full-screen (Escape or F11 again), Escape in the window changes nothing, and
the first time out of full-screen the window is 3/4 of the screen, centred. All of it with no
window manager and under openbox, each in an X server of its own."""

import subprocess
import time

from checks import Failure, check
from harness import Game
from pictures import SKY, WHITE, close_to

NOT_UNDER_WINE = "Wine's windows are placed by Wine's own desktop, not by the X window manager tried here"

W, H = 1280, 720
PLAYERS_SIZE, PLAYERS_PLACE = (700, 500), (40, 30)


def run(tools):
    """The player's window survives Escape and a round through full-screen, with no window
    manager and under openbox."""
    for manager in (None, "openbox"):
        x = tools.xserver(W, H)
        wm = start_openbox(x) if manager else None
        try:
            label = "under openbox" if manager else "with no window manager"
            windowed_start_keeps_the_players_window(tools, x, label)
            first_window_is_three_quarters(tools, x, label)
        finally:
            if wm:
                stop(wm)
            tools.stop_xserver(x)


def start_openbox(x):
    """openbox on this X server, once it has taken the screen: the root window names the
    window manager's own window in _NET_SUPPORTING_WM_CHECK."""
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=x.env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while True:
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x.env, capture_output=True,
                             text=True).stdout
        if "window id" in out:
            return wm
        if wm.poll() is not None:
            raise Failure("openbox ended (status %s) before it took the screen" % wm.returncode)
        if time.monotonic() > deadline:
            stop(wm)
            raise Failure("openbox did not take the screen within 20 s")
        time.sleep(0.05)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def place(g):
    return g["x"], g["y"], g["width"], g["height"]


def window_shot(game):
    g = game.geometry()
    return game.grab(g["x"], g["y"], g["width"], g["height"]), g


def shows_title_or_game(game):
    """Sky at the window's corners: the scene fills it (a window of the screen's aspect)."""
    s, g = window_shot(game)
    corners = [(3, 3), (g["width"] - 4, 3), (3, g["height"] - 4), (g["width"] - 4, g["height"] - 4)]
    return all(close_to(s.at(s.left + cx, s.top + cy), SKY, 2) for cx, cy in corners)


def prompt_shown(game):
    """White in the window's middle: the title's or the start prompt's words."""
    s, g = window_shot(game)
    middle = (s.left + g["width"] // 4, s.top + g["height"] // 3, s.left + 3 * g["width"] // 4,
              s.top + 2 * g["height"] // 3)
    return s.bbox(WHITE, middle) is not None


def wait_place(game, what, predicate, timeout=10):
    return game.wait_for(what, lambda _: predicate(game.geometry()), timeout, interval=0.05, shot=lambda: None)


def find(game, timeout=30):
    """The game's own window, named QUILLOP: under a window manager the frame around it and
    the manager's own windows are mapped too."""
    deadline = time.monotonic() + timeout
    while True:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^QUILLOP$"], env=game.x.env,
                             capture_output=True, text=True).stdout.split()
        if out:
            game.window = int(out[0])
            game.focus()
            return
        if time.monotonic() > deadline or not game.alive():
            raise Failure("no window appeared")
        time.sleep(0.05)


def windowed_start_keeps_the_players_window(tools, x, label):
    game = Game(tools, x, args=["--windowed"], name="windowed")
    find(game)
    wait_place(game, "the 3/4 window of --windowed", lambda g: (g["width"], g["height"]) == (W * 3 // 4, H * 3 // 4))
    game.wait_for("the title in the window", lambda _: shows_title_or_game(game), 10, interval=0.1, shot=lambda: None)
    first = place(game.geometry())

    # The player sizes and places it, as dragging its edge and its title bar would.
    subprocess.run(["xdotool", "windowsize", str(game.window)] + [str(v) for v in PLAYERS_SIZE], env=x.env,
                   check=True, capture_output=True)
    subprocess.run(["xdotool", "windowmove", str(game.window)] + [str(v) for v in PLAYERS_PLACE], env=x.env,
                   check=True, capture_output=True)
    wait_place(game, "the window sized and moved by the player",
               lambda g: (g["width"], g["height"]) == PLAYERS_SIZE and (g["x"], g["y"]) != first[:2])
    players = place(game.geometry())
    game.focus()

    # Any key leaves the title; then Escape, then W: once W has taken the start prompt away,
    # Escape has been handled before it.
    game.key("space")
    game.wait_for("the Waiting game in the player's window", lambda _: prompt_shown(game), 10, interval=0.1,
                  shot=lambda: None)
    game.key("Escape", "w")
    game.wait_for("the start prompt gone after Escape and W", lambda _: not prompt_shown(game), 10, interval=0.05,
                  shot=lambda: None)
    check(place(game.geometry()) == players,
          "%s: Escape in the window leaves it as the player left it: %s, was %s" % (label, place(game.geometry()),
                                                                                     players))

    for leave in ("Escape", "F11"):
        game.key("F11")
        wait_place(game, "full-screen after F11 (%s)" % label, lambda g: place(g) == (0, 0, W, H))
        game.key(leave)
        try:
            wait_place(game, "the player's window back after %s" % leave, lambda g: place(g) == players)
        except Failure:
            raise Failure("%s: %s out of full-screen gives %s, not the player's %s" % (label, leave,
                                                                                        place(game.geometry()), players))
        check(True, "%s: %s out of full-screen gives back the player's window %s" % (label, leave, players))
    game.stop()


def first_window_is_three_quarters(tools, x, label):
    game = Game(tools, x, name="fullscreen")
    game.wait_for("the title screen", lambda s: close_to(s.at(5, 5), SKY, 0) and close_to(s.at(W - 6, H - 6), SKY, 0),
                  30, interval=0.1)
    find(game)
    game.key("space")  # leaves the title: Escape there is only a key
    game.wait_for("the Waiting game", lambda _: prompt_shown(game), 10, interval=0.1, shot=lambda: None)
    game.key("Escape")
    quarter = (W // 8, H // 8, W * 3 // 4, H * 3 // 4)
    try:
        wait_place(game, "the window out of full-screen", lambda g: place(g) == quarter)
    except Failure:
        raise Failure("%s: the first Escape gives %s, not 3/4 of the screen, centred %s"
                      % (label, place(game.geometry()), quarter))
    check(True, "%s: the first Escape gives 3/4 of the screen, centred %s" % (label, quarter))
    game.stop()
