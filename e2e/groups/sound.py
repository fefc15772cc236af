"""The jingle (800, 600, 450, 300, 200 Hz for 70, 70, 70, 100, 150 ms) once for each death one at
a time, and once, twice as loud, for two deaths at once; alone, its five tones join into one
unbroken stretch of 460 ms, to the sample, and two at once are that very stretch twice as loud,
sample for sample, on a quiet machine and on one whose every core is kept busy."""

import contextlib
import os
import subprocess
import sys
import time

from checks import Failure, check
from harness import Game
from play import Run, both_gone, keep_bird1_up, start_and_follow, to_waiting, wait_game_over
from sound import RATE, bursts, tones


JINGLE = [(800, 70), (600, 70), (450, 70), (300, 100), (200, 150)]
EXACT = 460 * RATE // 1000  # one jingle's samples


@contextlib.contextmanager
def every_core_busy():
    """A busy loop on every core for as long as the block runs, stopped however it ends."""
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"], stdin=subprocess.DEVNULL)
             for _ in range(os.cpu_count() or 2)]
    try:
        time.sleep(0.5)  # every loop up and spinning
        yield
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()


def sound_written(game, count):
    """Every sample the game wrote, once it holds `count` stretches of sound and 100 ms of
    quiet after the last: the jingles written whole. Fails after 20 s."""
    deadline = time.monotonic() + 20
    while True:
        samples = game.sound()
        found = bursts(samples)
        if len(found) >= count and len(samples) - found[-1][1] >= RATE // 10:
            return samples
        if time.monotonic() > deadline:
            raise Failure("%d jingle(s) were not written whole within 20 s (%d found)" % (count, len(found)))
        time.sleep(0.05)


def double_death(tools, x, name):
    """Both birds die at the bottom on one tick; every sample the game wrote."""
    game = Game(tools, x, name=name)
    game.wait_ready()
    to_waiting(game)
    start_and_follow(game)
    wait_game_over(game)
    samples = sound_written(game, 1)
    game.stop()
    return samples


def single_deaths(tools, x):
    """Bird 2 dies alone; bird 1 is kept up by W for a while, then dies alone."""
    game = Game(tools, x, name="single")
    game.wait_ready()
    to_waiting(game)
    run = Run(game)
    game.key("w")
    red_gone = []

    def keep_until(f):
        if f["birds"][1] is None and f["white"] < 0.5 and not red_gone:
            red_gone.append(f["t"])
        return red_gone and f["t"] - red_gone[0] > 1.0

    keep_bird1_up(game, run, keep_until, x.height // 2 + 40)
    check(run.frames[-1]["birds"][0] is not None, "bird 1 was kept flying after bird 2 died")
    run.follow(both_gone, 10)
    wait_game_over(game)
    samples = sound_written(game, 2)
    game.stop()
    return samples


def jingles(samples, what, expect):
    """The stretches of sound, each checked to be the five tones; returns them."""
    found = bursts(samples)
    check(len(found) == expect, "%s: %d stretch(es) of sound (found %d: %s)"
          % (what, expect, len(found), [(round(a / RATE, 3), round(b / RATE, 3)) for a, b in found]))
    for a, b in found:
        heard = tones(samples[a:b])
        described = [(round(h), round((e - s) * 1000 / RATE)) for s, e, h in heard]
        check(len(heard) == 5, "%s: five tones in one stretch (%s)" % (what, described))
        for (hz, ms), (s, e, h) in zip(JINGLE, heard):
            check(abs(h - hz) <= 0.05 * hz and abs((e - s) * 1000 / RATE - ms) <= 15,
                  "%s: %d Hz for %d ms (heard %.0f Hz for %.0f ms)" % (what, hz, ms, h, (e - s) * 1000 / RATE))
    return [samples[a:b] for a, b in found]


def twice_one(stretch, one, what):
    """Two jingles at once are two voices on one frame: one jingle doubled, sample for sample."""
    differ = [i for i, (v, w) in enumerate(zip(stretch, one)) if v != 2 * w]
    check(len(stretch) == len(one) and not differ,
          "%s: exactly twice one jingle, sample for sample (%d samples against %d; %d differ%s)"
          % (what, len(stretch), len(one), len(differ),
             ", the first at %.2f ms" % (differ[0] * 1000 / RATE) if differ else ""))


def run(tools):
    """The jingle: five falling tones, one a death; two deaths at once sound as one, louder."""
    x = tools.xserver(1920, 1080)
    double = double_death(tools, x, "double")
    single = single_deaths(tools, x)
    with every_core_busy():
        busy = double_death(tools, x, "double-busy")

    # Each tone starts at the very sample where the one before it ends: a jingle alone is one
    # unbroken stretch of sound, 460 ms to the sample (a square wave is never zero while it
    # sounds), and every jingle is the same samples.
    alone = jingles(single, "one death at a time", 2)
    check([len(s) for s in alone] == [EXACT, EXACT] and not any(0 in s for s in alone),
          "one death at a time: the five tones join without a gap into %d samples (heard %s)"
          % (EXACT, [(len(s), s.count(0)) for s in alone]))
    check(alone[0] == alone[1], "one death at a time: both jingles are the same samples")
    twice_one(jingles(double, "two deaths at once", 1)[0], alone[0], "two deaths at once")
    twice_one(jingles(busy, "two deaths at once, every core busy", 1)[0], alone[0],
              "two deaths at once, every core busy")
