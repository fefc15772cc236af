"""An X server that hangs (Xvfb stopped with SIGSTOP) in the middle of play: the game's loop
goes on without it, SIGTERM or SIGINT ends the game with status 0 while the server is still
stopped (the time it takes is printed; the aim is within 1 s, the check allows 10 s for a busy
machine), and once the server runs again the screen shows the game where it has got to: the
birds gone and the GAME OVER panel."""

import signal
import subprocess
import time

from checks import Failure, check
from harness import Game
from pictures import bird_boxes, check_game_over
from play import Run, to_waiting, wait_game_over

NOT_UNDER_WINE = ("the Windows program's waits are on Wine's own connection to the X server, and "
                  "Linux signals sent to the process do not reach it as the game's own")


def loop_passes(game):
    """How many times the game's main thread has gone to sleep: a loop that goes on keeps
    counting, one held in a wait does not."""
    with open("/proc/%d/task/%d/status" % (game.process.pid, game.process.pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise Failure("the game's main thread reports no sleeps")


def playing(tools, x, name):
    """A game in play on `x`: W pressed, and bird 1 seen on its way down."""
    game = Game(tools, x, name=name)
    game.wait_ready()
    to_waiting(game)
    game.key("w")
    start = {}

    def falling(f):
        y, _ = f["birds"]
        if y is None:
            return False
        start.setdefault("y", y[1])
        return y[1] > start["y"] + 10

    Run(game).follow(falling, 10)
    return game


def stall(game, x):
    """Stops the server and waits until the game's loop has gone on through passes of its
    own since: 30 sleeps of its main thread (half a second of ticks). True if it did, False if
    the loop was still held after 5 s."""
    x.pause()
    before = loop_passes(game)
    deadline = time.monotonic() + 5
    while loop_passes(game) < before + 30:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def ends_on(tools, x, sig, name):
    game = playing(tools, x, name)
    went_on = stall(game, x)
    sent = time.monotonic()
    game.process.send_signal(sig)
    try:
        status = game.process.wait(10)
    except subprocess.TimeoutExpired:
        status = None
    took = time.monotonic() - sent
    x.resume()
    print("  %s with the server stopped: the game ended in %.3f s" % (sig.name, took), flush=True)
    check(status == 0, "%s with the server stopped ends the game with status 0 (it took %.3f s)"
          % (sig.name, took))
    check(went_on, "with the server stopped, the game's loop goes on")
    game.stop()


def run(tools):
    """A hanging X server neither holds the game from ending on SIGTERM or SIGINT nor keeps
    it from showing play once the server runs again."""
    x = tools.xserver(1920, 1080)
    ends_on(tools, x, signal.SIGTERM, "stalled-term")
    ends_on(tools, x, signal.SIGINT, "stalled-int")

    # Stopped for a while in the middle of a fall, the server comes back to a game that went
    # on: what it shows is brought up to date, not left as it was when the server stopped.
    game = playing(tools, x, "stalled-resumed")
    check(stall(game, x), "with the server stopped, the game's loop goes on")
    x.resume()
    shot, lines = wait_game_over(game)
    check_game_over(game, shot, lines, "once the server runs again, the GAME OVER panel")
    check(bird_boxes(shot, x.height) == (None, None),
          "once the server runs again, no bird is left where it was when the server stopped")
    check(game.alive(), "the game plays on once the server runs again")
    game.stop()
