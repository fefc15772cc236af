"""An X server that hangs (Xvfb stopped with SIGSTOP) in the middle of play, with the window
painted through shared memory and (QUILLOP_X11=0) through SDL's own framebuffer: SIGTERM or
SIGINT ends the game with status 0 while the server is still stopped (the time it takes is
printed; the aim is within 1 s, the check allows 10 s for a busy machine), and once the server
runs again the screen shows the game where it has got to: the birds gone and the GAME OVER
panel. Through shared memory the game's loop goes on without the server; SDL's framebuffer
holds it in a wait on the server, which the signal ends all the same."""

import platform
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


# The two ways of painting the window: its name, the game's environment, and whether the
# game's loop goes on while the server is stopped (SDL's framebuffer waits on the server
# inside SDL, with no deadline).
PATHS = [("shared memory", {}, True), ("SDL's framebuffer", {"QUILLOP_X11": "0"}, False)]

# The system calls a thread waits in on the X connection: poll and ppoll, by their numbers.
WAITS = {"x86_64": (7, 271), "aarch64": (73,)}


def held_on_server(game):
    """Whether the game's main thread is in a wait with no deadline, as SDL's wait on the
    stopped server is: poll with no timeout (the game's own waits all have one, or a timer
    beside the connection, with the timer's descriptor among those polled). None where this
    machine's system calls are not known here."""
    waits = WAITS.get(platform.machine())
    if not waits:
        return None
    with open("/proc/%d/task/%d/syscall" % (game.process.pid, game.process.pid)) as f:
        fields = f.read().split()
    if not fields or not fields[0].isdigit() or int(fields[0]) not in waits:
        return False
    if int(fields[0]) == 7:  # poll(fds, nfds, timeout): one descriptor, timeout -1
        return int(fields[2], 16) == 1 and int(fields[3], 16) in (0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
    return int(fields[2], 16) == 1 and int(fields[3], 16) == 0  # ppoll: no timeout


def playing(tools, x, name, env):
    """A game in play on `x`: W pressed, and bird 1 seen on its way down."""
    game = Game(tools, x, name=name, env=env)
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


def stall(game, x, goes_on):
    """Stops the server and waits for what the game's loop then does: for a loop that goes on,
    passes of its own since (30 sleeps of its main thread, half a second of ticks); for one
    that waits on the server, its main thread in that wait. True once it has, False if not
    within 5 s."""
    x.pause()
    before = loop_passes(game)
    deadline = time.monotonic() + 5
    while not (loop_passes(game) >= before + 30 if goes_on else held_on_server(game) is not False):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def stalled_text(path, goes_on):
    return ("through %s, with the server stopped, the game's loop %s"
            % (path, "goes on" if goes_on else "waits on the server"))


def ends_on(tools, x, sig, path, env, goes_on):
    game = playing(tools, x, "stalled-%s-%s" % (sig.name[3:].lower(), "sdl" if env else "shm"), env)
    stalled = stall(game, x, goes_on)
    sent = time.monotonic()
    game.process.send_signal(sig)
    try:
        status = game.process.wait(10)
    except subprocess.TimeoutExpired:
        status = None
    took = time.monotonic() - sent
    x.resume()
    print("  %s through %s with the server stopped: the game ended in %.3f s"
          % (sig.name, path, took), flush=True)
    check(status == 0, "%s through %s with the server stopped ends the game with status 0 (it "
          "took %.3f s)" % (sig.name, path, took))
    check(stalled, stalled_text(path, goes_on))
    game.stop()


def run(tools):
    """A hanging X server neither holds the game from ending on SIGTERM or SIGINT nor keeps
    it from showing play once the server runs again, whichever way the window is painted."""
    x = tools.xserver(1920, 1080)
    for path, env, goes_on in PATHS:
        ends_on(tools, x, signal.SIGTERM, path, env, goes_on)
        ends_on(tools, x, signal.SIGINT, path, env, goes_on)

        # Stopped for a while in the middle of a fall, the server comes back to a game that
        # goes on: what it shows is brought up to date, not left as it was when the server
        # stopped.
        game = playing(tools, x, "stalled-resumed-%s" % ("sdl" if env else "shm"), env)
        check(stall(game, x, goes_on), stalled_text(path, goes_on))
        x.resume()
        shot, lines = wait_game_over(game)
        check_game_over(game, shot, lines,
                        "through %s, once the server runs again, the GAME OVER panel" % path)
        check(bird_boxes(shot, x.height) == (None, None),
              "through %s, once the server runs again, no bird is left where it was when the "
              "server stopped" % path)
        check(game.alive(), "through %s, the game plays on once the server runs again" % path)
        game.stop()
