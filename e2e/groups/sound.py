"""The jingle (800, 600, 450, 300, 200 Hz for 70, 70, 70, 100, 150 ms) once for each death one at
a time, and once, twice as loud, for two deaths at once; alone, its five tones join into one
unbroken stretch of 460 ms, to the sample."""

import time

from checks import check
from harness import Game
from play import Run, both_gone, keep_bird1_up, start_and_follow, to_waiting, wait_game_over
from sound import RATE, bursts, tones


JINGLE = [(800, 70), (600, 70), (450, 70), (300, 100), (200, 150)]


def run(tools):
    """The jingle: five falling tones, one a death; two deaths at once sound as one, louder."""
    x = tools.xserver(1920, 1080)
    H = x.height

    # Both birds die at the bottom on one tick.
    game = Game(tools, x, name="double")
    game.wait_ready()
    to_waiting(game)
    start_and_follow(game)
    wait_game_over(game)
    time.sleep(1.0)
    double = game.sound()
    game.stop()

    # Bird 2 dies alone; bird 1 is kept up by W for a while, then dies alone.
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

    keep_bird1_up(game, run, keep_until, H // 2 + 40)
    check(run.frames[-1]["birds"][0] is not None, "bird 1 was kept flying after bird 2 died")
    run.follow(both_gone, 10)
    wait_game_over(game)
    time.sleep(1.0)
    single = game.sound()
    game.stop()

    def jingles(samples, what, expect):
        found = bursts(samples)
        check(len(found) == expect, "%s: %d stretch(es) of sound (found %d: %s)"
              % (what, expect, len(found), [(round(a / RATE, 3), round(b / RATE, 3)) for a, b in found]))
        peaks = []
        for a, b in found:
            part = samples[a:b]
            heard = tones(part)
            described = [(round(h), round((e - s) * 1000 / RATE)) for s, e, h in heard]
            check(len(heard) == 5, "%s: five tones in one stretch (%s)" % (what, described))
            for (hz, ms), (s, e, h) in zip(JINGLE, heard):
                check(abs(h - hz) <= 0.05 * hz and abs((e - s) * 1000 / RATE - ms) <= 15,
                      "%s: %d Hz for %d ms (heard %.0f Hz for %.0f ms)" % (what, hz, ms, h, (e - s) * 1000 / RATE))
            length = (b - a) * 1000 / RATE
            check(440 <= length <= 540, "%s: one jingle long (%.0f ms)" % (what, length))
            peaks.append(max(abs(v) for v in part))
        return peaks

    single_peaks = jingles(single, "one death at a time", 2)
    double_peaks = jingles(double, "two deaths at once", 1)
    check(abs(single_peaks[0] - single_peaks[1]) <= 0.05 * single_peaks[0],
          "single jingles are equally loud (peaks %s)" % single_peaks)
    # Each tone starts at the very sample where the one before it ends: a jingle alone is one
    # unbroken stretch of sound, 460 ms to the sample (a square wave is never zero while it
    # sounds). A busy machine may leave the jingle's thread too late for a seam now and then,
    # so one of the two will do; none may be shorter, which would mean tones over each other.
    stretches = [(b - a, single[a:b].count(0)) for a, b in bursts(single)]
    exact = 460 * RATE // 1000
    check(all(n >= exact for n, _ in stretches) and any(n == exact and not z for n, z in stretches),
          "one death at a time: the five tones join without a gap into %d samples (heard %s: "
          "samples, silent ones among them)" % (exact, stretches))
    ratio = double_peaks[0] / single_peaks[0]
    check(1.8 <= ratio <= 2.2, "two jingles at once are two voices summed: twice as loud (peak %d vs %d)"
          % (double_peaks[0], single_peaks[0]))
