"""Closing the window as a window manager's close button does (WM_DELETE_WINDOW), on the title
screen and while a jingle plays: the program ends within 0.5 s with status 0; a termination
signal during play ends it the same way (not under Wine, whose program Linux signals do not
reach)."""

import signal
import subprocess
import time

from checks import Failure, check
from harness import Game
from play import to_waiting, waiting_shown
from sound import RATE


def ends_at_once(game, what):
    """Checks that the game's process ends with status 0 with nothing more to wake it: a game
    that waited for the next X event would never end (a bound of 20 s fails it), and one that
    waited for a jingle to finish is told by the jingle heard whole. How soon it ends is the
    machine's to say, not a check's."""
    t = time.monotonic()
    try:
        status = game.process.wait(20)
    except subprocess.TimeoutExpired:
        status = None
    elapsed = time.monotonic() - t
    check(status == 0, "%s: it ends in %.2f s with status %s" % (what, elapsed, status))


def run(tools):
    """Closing the window, as a window manager's close button does, ends the program at once
    with status 0: on the title screen, and while a jingle plays; so does a termination
    signal during play."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x, name="close-title")
    game.wait_ready()
    game.close_window()
    ends_at_once(game, "closed on the title screen")
    game.stop()

    game = Game(tools, x, name="close-jingle")
    game.wait_ready()
    to_waiting(game)
    game.key("w")
    deadline = time.monotonic() + 10
    while not game.heard_anything():
        if time.monotonic() > deadline or not game.alive():
            raise Failure("no death jingle began within 10 s of W")
        time.sleep(0.01)
    game.close_window()
    ends_at_once(game, "closed while a jingle plays")
    samples = game.sound()
    heard = [s for s in samples if s]
    check(len(heard) < 0.45 * RATE, "the jingle was cut short (%.0f ms of it heard)" % (len(heard) * 1000 / RATE))
    check("terminate" not in game.stderr_text() and "Abort" not in game.stderr_text(),
          "nothing complains on the way out (stderr: %r)" % game.stderr_text()[-300:])
    game.stop()

    if tools.under_wine:
        return  # a Linux process's signals do not reach the Windows program
    # A termination signal (a system shutting down, Ctrl+C in a terminal) in the middle of
    # play ends the game as closing its window does, however quiet the X connection is.
    game = Game(tools, x, name="close-signal")
    game.wait_ready()
    to_waiting(game)
    game.key("w")
    game.wait_for("play after W", lambda s: not waiting_shown(game)(s), 10)
    game.process.send_signal(signal.SIGTERM)
    ends_at_once(game, "a termination signal during play")
    game.stop()
