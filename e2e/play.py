"""Playing the game while watching it: keys that lead it from one screen to the next, and
frames of the running game taken as fast as the X helper allows, followed until what a group
waits for happens."""

import time

from checks import Failure, brief, check
from pictures import bird_boxes, centre, text_lines, white_fraction


def waiting_shown(game):
    """The predicate of a fresh Waiting game: both birds at rest level with the middle."""
    H = game.H

    def shown(shot):
        y, r = bird_boxes(shot, H)
        return (y is not None and r is not None and abs(centre(y)[1] - H // 2) <= 2
                and abs(centre(r)[1] - H // 2) <= 2)

    return shown


def to_waiting(game, key="Return"):
    game.key(key)
    return game.wait_for("a Waiting game after %s" % key, waiting_shown(game), 10)


class Run:
    """Frames of a running game, taken as fast as the X helper allows: the birds' columns
    (whole height), a column at the right edge and a row across the top quarter."""

    def __init__(self, game):
        self.game = game
        self.frames = []

    def frame(self):
        g = self.game
        W, H = g.W, g.H
        birds = g.grab(180, 0, 180, H)
        edge = g.grab(W - 12, 0, 10, H)  # short of the last column, where a flash has its outline
        row = g.grab(0, H // 4, W, 2)
        f = {"t": birds.taken, "birds": bird_boxes(birds, H), "edge": edge,
             "white": min(white_fraction(birds), white_fraction(edge), white_fraction(row))}
        self.frames.append(f)
        return f

    def follow(self, until, timeout, interval=0.0):
        """Takes frames until until(frame) holds; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            if not self.game.alive():
                raise Failure("the game ended (status %s) while it was being played; stderr:\n%s"
                              % (self.game.process.returncode, self.game.stderr_text()))
            f = self.frame()
            if until(f):
                return f
            if time.monotonic() > deadline:
                raise Failure("the game did not get there within %.0f s" % timeout)
            if interval:
                time.sleep(interval)


def both_gone(f):
    return f["birds"][0] is None and f["birds"][1] is None and f["white"] < 0.5


def start_and_follow(game):
    """W, then frames until both birds are gone and the flash is over. Returns (t0, run)."""
    run = Run(game)
    game.key("w")
    t0 = time.monotonic()
    seen = []

    def until(f):
        if f["birds"][0] or f["birds"][1]:
            seen.append(f)
        return seen and both_gone(f)

    run.follow(until, 15)
    return t0, run


def wait_game_over(game):
    """Waits for the GAME OVER panel (the flash gone, white text at the centre); returns its shot."""
    W, H = game.W, game.H
    box = (W // 2 - 600, max(H // 2 - 250, 110), W // 2 + 600, H // 2 + 250)  # below the score line

    def shown(s):
        return white_fraction(s) < 0.5 and len(text_lines(s, box)) == 3  # the flash is over

    shot = game.wait_for("the GAME OVER panel", shown, 10, interval=0.05)
    return shot, text_lines(shot, box)


def measure_fall(game):
    """Space, W: the seconds from W until both birds are gone."""
    to_waiting(game, "space")
    run = Run(game)
    game.key("w")
    t0 = time.monotonic()
    falling = []

    def until(f):
        y, _ = f["birds"]
        if y is not None:
            falling.append(centre(y)[1])
        return both_gone(f)

    end = run.follow(until, 15)
    check(len(falling) >= 3 and falling[-1] > falling[0] + 100,
          "the birds fell before they died (bird 1 at %s)" % brief(falling))
    return end["t"] - t0


def keep_bird1_up(game, run, keep_until, low):
    """Flaps bird 1 (W) whenever it sinks below y=low, until keep_until(frame)."""
    last_flap = [0.0]

    def until(f):
        y, _ = f["birds"]
        if keep_until(f):
            return True
        if y is not None and centre(y)[1] > low and f["t"] - last_flap[0] > 0.12:
            game.key("w")
            last_flap[0] = time.monotonic()
        return False

    return run.follow(until, 30)

