#!/usr/bin/env python3
"""End-to-end scenarios of QUILLOP: the real program in a virtual X server of its own,
driven by key presses and watched through screenshots and the sound SDL writes to a file.

    python3 e2e/run_e2e.py --game build/debug/quillop --probe build/debug/tests/e2e/quillop_x11_probe GROUP...

Groups: intro waiting play sound window close faults no_display small_screen depths winner options
fullscreen_key (or: all). Each group starts its own X server and game, and ends both however it
ends. CTest runs one group a test (ctest -L e2e). Screenshots of failures are kept in the work folder the run prints.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (BLACK, GREEN, RATE, RED, SKY, WHITE, YELLOW, Failure, Game, Tools, bands,  # noqa: E402
                     check, close_to, bursts, tones)

JINGLE = [(800, 70), (600, 70), (450, 70), (300, 100), (200, 150)]

# ---------------------------------------------------------------------------------------
# What the game shows, found in screenshots


def bird_boxes(shot, H):
    """The boxes of pure yellow (bird 1) and pure red (bird 2) pixels in their columns."""
    return (shot.bbox(YELLOW, (190, 0, 250, H)), shot.bbox(RED, (290, 0, 350, H)))


def brief(values, most=16):
    """Some of a long list of numbers, rounded, for a message."""
    values = [round(v) for v in values]
    step = max(1, -(-len(values) // most))
    picked = values[::step]
    if values and picked[-1] != values[-1]:
        picked.append(values[-1])
    return picked


def centre(box):
    return ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)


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


def white_fraction(shot):
    return shot.rgb.count(b"\xff\xff\xff") / (shot.width * shot.height)


def text_lines(shot, box, colour=WHITE, max_gap=3):
    """The lines of text of one colour inside box: [(x1, y1, x2, y2)], end exclusive, found as
    bands of rows that hold the colour."""
    lines = []
    for top, bottom in bands(shot.rows_with(colour, box), max_gap):
        lines.append(shot.bbox(colour, (box[0], top, box[2], bottom + 1)))
    return lines


def column_runs(shot, x, colour, y1=0, y2=None):
    """The runs [(first, last)] of rows where pixel column x has exactly this colour."""
    y2 = shot.top + shot.height if y2 is None else y2
    rows = [y for y in range(y1, y2) if shot.at(x, y) == colour]
    return bands(rows, 1)


def check_block_centred(lines, cx, cy, what, n_lines, tol_x=8, tol_y=25):
    check(len(lines) == n_lines, "%s: %d lines of text (found %d: %s)" % (what, n_lines, len(lines), lines))
    x1 = min(l[0] for l in lines)
    x2 = max(l[2] for l in lines)
    y1, y2 = lines[0][1], lines[-1][3]
    check(abs((x1 + x2) / 2 - cx) <= tol_x,
          "%s: centred across at x=%d (ink spans %d..%d, centre %.1f)" % (what, cx, x1, x2, (x1 + x2) / 2))
    check(abs((y1 + y2) / 2 - cy) <= tol_y,
          "%s: centred down at y=%d (ink spans %d..%d, centre %.1f)" % (what, cy, y1, y2, (y1 + y2) / 2))
    return x1, y1, x2, y2


def check_outline(shot, points, what):
    """At each point (on a bird's box edge, where its oval touches the box) the darkest
    pixel within 2 px is much darker than the sky and the bird: the black outline."""
    for x, y in points:
        darkest = min((max(c) for _, _, c in shot.pixels((x - 2, y - 2, x + 3, y + 3))))
        check(darkest <= 160, "%s: black outline at (%d, %d) (darkest pixel's brightest channel %d)"
              % (what, x, y, darkest))


def check_bird(shot, colour, x1, y1, name, text_over=False):
    """A bird's oval in its 40x50 box at (x1, y1): its colour inside, its outline on the
    box's edges, sky blue at and just outside the box's corners. With text_over, white text
    is known to lie over the box's top and bottom (the start prompt on a small screen)."""
    x2, y2 = x1 + 40, y1 + 50
    cx, cy = x1 + 20, y1 + 25
    check(shot.at(cx, cy) == colour, "%s: its colour %s at its centre (%d, %d), got %s"
          % (name, colour, cx, cy, shot.at(cx, cy)))
    box = shot.bbox(colour, (x1 - 10, y1 - 10, x2 + 10, y2 + 10))
    check(box is not None and abs(box[0] - x1) <= 2 and abs(box[2] - x2) <= 2 and abs(box[1] - y1) <= 2
          and abs(box[3] - y2) <= 2, "%s: its colour fills the box %d..%d x %d..%d (found %s)"
          % (name, x1, x2, y1, y2, box))
    check_outline(shot, [(x1, cy), (x2, cy)] + ([] if text_over else [(cx, y1), (cx, y2)]), name)
    corners = [(x1 + 1, y1 + 1), (x2 - 2, y1 + 1), (x1 + 1, y2 - 2), (x2 - 2, y2 - 2),
               (x1 - 3, y1 - 3), (x2 + 3, y1 - 3), (x1 - 3, y2 + 3), (x2 + 3, y2 + 3)]
    sky = [shot.at(x, y) == SKY or (text_over and blend_of(shot.at(x, y), SKY, WHITE)) for x, y in corners]
    check(all(sky), "%s: sky blue at and just outside its box's corners%s (%s)"
          % (name, ", or the text over it" if text_over else "", [shot.at(x, y) for x, y in corners]))


def check_score_line(shot, W, what="score line"):
    """'P1: 0     P2: 0' centred at (W/2, 60): two white words far apart, alike in width."""
    box = (W // 2 - 400, 20, W // 2 + 400, 110)
    ink = shot.bbox(WHITE, box)
    check(ink is not None, "%s: white text near y=60" % what)
    check(abs((ink[0] + ink[2]) / 2 - W // 2) <= 6 and abs((ink[1] + ink[3]) / 2 - 60) <= 10,
          "%s: centred at (%d, 60) (ink %s)" % (what, W // 2, ink))
    columns = sorted({x for x, _, c in shot.pixels(ink) if c == WHITE})
    groups = bands(columns, 40)
    check(len(groups) == 2 and abs((groups[0][1] - groups[0][0]) - (groups[1][1] - groups[1][0])) <= 6,
          "%s: two halves 'P1: 0' and 'P2: 0' of like width, wide apart (%s)" % (what, groups))


def check_sky_grid(shot, excluded, step, what):
    """Every grid point outside the excluded boxes is exactly sky blue."""
    wrong = []
    for x, y, c in shot.pixels(None, step):
        if any(b[0] <= x < b[2] and b[1] <= y < b[3] for b in excluded):
            continue
        if c != SKY:
            wrong.append((x, y, c))
    check(not wrong, "%s: sky blue everywhere else (%d grid points differ, e.g. %s)" % (what, len(wrong), wrong[:5]))


def blend_of(c, a, b, tol=8):
    """Whether colour c lies on the line from a to b (an anti-aliased edge between them)."""
    span = max(range(3), key=lambda i: abs(b[i] - a[i]))
    t = (c[span] - a[span]) / (b[span] - a[span])
    if t < -0.02 or t > 1.02:
        return False
    return all(abs(c[i] - (a[i] + t * (b[i] - a[i]))) <= tol for i in range(3))


def no_green(shot, step=4):
    return shot.count(GREEN, None, step) == 0


# ---------------------------------------------------------------------------------------
# Following a game while it runs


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


def check_game_over(game, shot, lines, what="GAME OVER panel"):
    W, H = game.W, game.H
    check_block_centred(lines, W // 2, H // 2, what, 3)
    lefts = [l[0] for l in lines]
    check(max(lefts) - min(lefts) <= 10, "%s: its lines begin at one left edge (%s)" % (what, lefts))
    widths = [l[2] - l[0] for l in lines]
    check(widths[1] < 0.4 * widths[2] and widths[1] < 0.4 * widths[0],
          "%s: a short middle line, as 'Tie!' is beside 'GAME OVER' and 'Press SPACE to Restart' "
          "(widths %s)" % (what, widths))
    check(widths[2] > widths[0], "%s: the last line the widest (widths %s)" % (what, widths))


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


# ---------------------------------------------------------------------------------------
# The groups


def group_intro(tools):
    """The title screen at 1920x1080."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    geometry = game.geometry()
    check((geometry["x"], geometry["y"], geometry["width"], geometry["height"]) == (0, 0, W, H),
          "the window covers the screen (%s)" % geometry)
    shot = game.screen()
    tools.keep(shot, "intro")
    cx, mid = W // 2, H // 2
    texts = (cx - 560, mid - 215, cx + 560, mid + 245)
    check_sky_grid(shot, [texts], 8, "title screen")

    odd = [(x_, y_, c) for x_, y_, c in shot.pixels(texts, 2)
           if not (blend_of(c, SKY, WHITE) or blend_of(c, SKY, YELLOW))]
    check(len(odd) <= 20, "title screen: the texts are white or yellow on the sky, anti-aliased edges aside "
          "(%d pixels of other colours, e.g. %s)" % (len(odd), odd[:5]))

    title = shot.bbox(WHITE, (cx - 400, mid - 230, cx + 400, mid - 95))
    check(title is not None and shot.count(WHITE, title) > 2000, "title: white letters around (%d, %d)"
          % (cx, mid - 150))
    check(abs(centre(title)[0] - cx) <= 6 and abs(centre(title)[1] - (mid - 150)) <= 15,
          "title: centred at (%d, %d) (ink %s)" % (cx, mid - 150, title))
    check(55 <= title[3] - title[1] <= 95 and 300 <= title[2] - title[0] <= 600,
          "title: capital letters of a large bold face (ink %dx%d)" % (title[2] - title[0], title[3] - title[1]))

    credit = text_lines(shot, (cx - 560, mid - 70, cx + 560, mid + 12))
    check_block_centred(credit, cx, mid - 20, "credit line", 1, tol_y=12)

    controls = text_lines(shot, (cx - 560, mid + 14, cx + 560, mid + 165))
    block = check_block_centred(controls, cx, mid + 80, "controls", 3)
    lefts = [l[0] for l in controls]
    check(max(lefts) - min(lefts) <= 10, "controls: left-aligned lines (%s)" % lefts)

    prompt = shot.bbox(YELLOW, (cx - 560, mid + 150, cx + 560, mid + 250))
    check(prompt is not None and shot.count(YELLOW, prompt) > 1000, "prompt: yellow letters around (%d, %d)"
          % (cx, mid + 200))
    check(abs(centre(prompt)[0] - cx) <= 6 and abs(centre(prompt)[1] - (mid + 200)) <= 12,
          "prompt: centred at (%d, %d) (ink %s)" % (cx, mid + 200, prompt))
    check(prompt[1] > block[3], "prompt: below the controls")
    check(shot.bbox(YELLOW, (0, 0, W, mid + 150)) is None, "prompt: the only yellow on the screen")

    time.sleep(1.0)
    later = game.screen()
    check(later.rgb == shot.rgb, "title screen: nothing changes over one second")


def group_waiting(tools):
    """Any key sets up a game that waits for W or Up."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    shot = to_waiting(game, "x")
    tools.keep(shot, "waiting")
    mid = H // 2
    check_bird(shot, YELLOW, 200, mid - 25, "bird 1")
    check_bird(shot, RED, 300, mid - 25, "bird 2")
    check_score_line(shot, W)
    prompt = text_lines(shot, (W // 2 - 560, mid - 130, W // 2 + 560, mid + 130))
    block = check_block_centred(prompt, W // 2, mid, "start prompt", 2)
    check(block[0] > 400, "start prompt: clear of the birds")
    check(no_green(shot), "no pipes yet")
    check_sky_grid(shot, [(190, mid - 35, 350, mid + 35), (W // 2 - 420, 20, W // 2 + 420, 110),
                          (W // 2 - 560, mid - 130, W // 2 + 560, mid + 130)], 8, "Waiting game")
    time.sleep(0.5)
    later = game.screen()
    check(later.rgb == shot.rgb, "Waiting game: nothing moves over half a second")
    # Keys other than W and Up leave it waiting.
    game.key("a", "Down", "Return", "Shift_L")
    time.sleep(0.3)
    check(game.screen().rgb == shot.rgb, "Waiting game: a, Down, Return and Shift do not start it")


def group_play(tools):
    """W starts; the birds fall, a pipe pair comes in, both birds die at the bottom together,
    the screen flashes and the GAME OVER panel shows."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    to_waiting(game)
    t0, run = start_and_follow(game)
    frames = run.frames
    with_birds = [f for f in frames if f["birds"][0] and f["birds"][1]]
    check(len(with_birds) >= 3, "the birds are seen in %d frames as they fall" % len(with_birds))

    after = next((f for f in with_birds if f["t"] - t0 >= 0.3), None)
    check(after is not None and centre(after["birds"][0])[1] > H // 2 + 10
          and centre(after["birds"][1])[1] > H // 2 + 10,
          "~300 ms after W both birds are lower (%s)" % (after and [centre(b) for b in after["birds"]]))
    ys = [centre(f["birds"][0])[1] for f in with_birds]
    check(all(b >= a for a, b in zip(ys, ys[1:])), "bird 1 only falls (%s)" % brief(ys))
    gaps = [abs(centre(f["birds"][0])[1] - centre(f["birds"][1])[1]) for f in with_birds]
    check(sorted(gaps)[len(gaps) // 2] <= 1 and max(gaps) <= 25,
          "the birds fall side by side (height differences %s)" % brief(gaps))
    first, last = with_birds[0], with_birds[-1]
    half = next(f for f in with_birds if f["t"] >= (first["t"] + last["t"]) / 2)
    d1 = centre(half["birds"][0])[1] - centre(first["birds"][0])[1]
    d2 = centre(last["birds"][0])[1] - centre(half["birds"][0])[1]
    check(d2 > 1.5 * d1, "the fall speeds up, as under gravity (%.0f px, then %.0f px)" % (d1, d2))
    check(last["birds"][0][3] >= H - 80, "the birds were last seen near the bottom (box bottom y=%d)"
          % last["birds"][0][3])
    one_only = [f for f in frames if (f["birds"][0] is None) != (f["birds"][1] is None)]
    check(len(one_only) <= 1, "the birds die together (%d frames show only one)" % len(one_only))
    gone = next(f for f in frames if f["t"] > last["t"])
    check(0.75 <= gone["t"] - t0 <= 4.0, "they die %.2f s after W (some 51 ticks of at least 16 ms)"
          % (gone["t"] - t0))

    flashes = [f for f in frames if f["white"] >= 0.97]
    check(flashes and flashes[0]["t"] > last["t"], "the screen flashes white once the birds die "
          "(%d mostly-white frames)" % len(flashes))
    check(flashes[-1]["t"] - flashes[0]["t"] < 0.6, "the flash is brief (%.0f ms of white frames)"
          % (1000 * (flashes[-1]["t"] - flashes[0]["t"])))

    # The pipe pair, seen in the column 5 px from the right edge while the birds fell.
    xs = W - 5
    pipe = None
    for f in frames:
        if f["white"] < 0.5 and f["edge"].at(xs, 3) == GREEN:
            pipe = f
            break
    check(pipe is not None, "a green pipe pair enters at the right edge (x=%d)" % xs)
    check(pipe["t"] - t0 <= 0.9, "it is there %.2f s after W" % (pipe["t"] - t0))
    runs = column_runs(pipe["edge"], xs, GREEN)
    check(len(runs) == 2 and runs[0][0] <= 2 and runs[1][1] >= H - 3,
          "top and bottom pipes reach the screen's edges (green rows %s)" % runs)
    opening = runs[1][0] - runs[0][1] - 1
    check(345 <= opening <= 356, "the opening between them is 350 px high (%d)" % opening)
    check(pipe["edge"].at(xs, (runs[0][1] + runs[1][0]) // 2) == SKY, "sky blue in the opening")

    shot, lines = wait_game_over(game)
    tools.keep(shot, "game-over")
    check_game_over(game, shot, lines)
    check_score_line(shot, W, "score line at game over")
    check(bird_boxes(shot, H) == (None, None), "no birds are left")
    green = shot.bbox(GREEN, (W - 400, 0, W, H))
    check(green is not None and 56 <= green[2] - green[0] <= 61 and W - 200 <= green[2] <= W - 20,
          "the pipe pair stopped where it had scrolled to, 60 px wide (green %s)" % (green,))
    time.sleep(0.5)
    check(game.screen().rgb == shot.rgb, "game over: the field stands still")


def group_sound(tools):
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


def group_window(tools):
    """Space gives a fresh Waiting game; Escape leaves full-screen for a smaller window that
    shows the whole scene scaled, black bars where the aspect leaves room."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    to_waiting(game)
    start_and_follow(game)
    wait_game_over(game)

    shot = to_waiting(game, "space")
    tools.keep(shot, "after-space")
    check_bird(shot, YELLOW, 200, H // 2 - 25, "bird 1 after Space")
    check_bird(shot, RED, 300, H // 2 - 25, "bird 2 after Space")
    check(no_green(shot), "after Space: no pipes")
    prompt = text_lines(shot, (W // 2 - 600, H // 2 - 250, W // 2 + 600, H // 2 + 250))
    check_block_centred(prompt, W // 2, H // 2, "after Space: the start prompt, and no GAME OVER", 2)
    check_score_line(shot, W, "after Space: score line")

    game.key("Escape")
    game.wait_for("a window smaller than the screen after Escape",
                  lambda s: game.geometry()["width"] < W, 10, interval=0.1, shot=lambda: None)
    geometry = game.geometry()
    check(abs(geometry["width"] - W * 3 // 4) <= 2 and abs(geometry["height"] - H * 3 // 4) <= 2,
          "after Escape the window is 3/4 of the screen (%s)" % geometry)
    hints = subprocess.run(["xprop", "-id", str(game.window), "WM_NORMAL_HINTS"], env=x.env,
                           capture_output=True, text=True).stdout
    biggest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(not biggest or (int(biggest.group(1)) > geometry["width"] and int(biggest.group(2)) > geometry["height"]),
          "the window may be resized (largest size it allows: %s)"
          % ("%s by %s" % biggest.groups() if biggest else "no limit"))

    def window_shot():
        gm = game.geometry()
        return game.grab(gm["x"], gm["y"], gm["width"], gm["height"]), gm

    def scaled_scene_ok(s, gm, label):
        """The scene fits the window with its aspect kept: bars where room is left over."""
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

    def check_scaled(label):
        result = {}

        def ok(_):
            s, gm = window_shot()
            result["shot"], result["gm"] = s, gm
            result["problems"] = scaled_scene_ok(s, gm, label)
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

    check_scaled("windowed")
    for size in [(1440, 600), (800, 800)]:
        subprocess.run(["xdotool", "windowsize", str(game.window), str(size[0]), str(size[1])], env=x.env,
                       check=True, capture_output=True)
        game.wait_for("the window at %dx%d" % size,
                      lambda s: (game.geometry()["width"], game.geometry()["height"]) == size, 5,
                      interval=0.1, shot=lambda: None)
        check_scaled("resized to %dx%d" % size)

    # Up starts the game in the window too: the birds fall in the scaled picture.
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

    # A window shrunk to almost nothing, then enlarged again, still shows the scene.
    for size in [(4, 4), (960, 540)]:
        subprocess.run(["xdotool", "windowsize", str(game.window), str(size[0]), str(size[1])], env=x.env,
                       check=True, capture_output=True)
        time.sleep(0.3)
        check(game.alive(), "the game survives a %dx%d window" % size)
    game.key("space")
    check_scaled("back at 960x540")

    game.close_window()
    try:
        status = game.process.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "closing the window out of full-screen ends the game with status 0 (%s)" % status)


def ends_at_once(game, what):
    """Checks that the game's process ends with status 0 within half a second from now."""
    t = time.monotonic()
    try:
        status = game.process.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    elapsed = time.monotonic() - t
    check(status == 0 and elapsed <= 0.5, "%s: it ends in %.2f s with status %s" % (what, elapsed, status))


def group_close(tools):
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
    time.sleep(0.3)
    game.process.send_signal(signal.SIGTERM)
    ends_at_once(game, "a termination signal during play")
    game.stop()


def group_no_display(tools):
    """Without a display to open, the program says so and ends with status 1."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    problems = []
    for label, display in [("DISPLAY unset", None), ("DISPLAY naming a display nobody serves", ":%d" % free_display())]:
        e = dict(env)
        if display:
            e["DISPLAY"] = display
        process = subprocess.Popen(tools.command(), env=e, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        try:
            _, err = process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            _, err = process.communicate()
            problems.append("%s: still running after 5 s instead of ending (stderr %r)" % (label, err.strip()))
            continue
        if process.returncode == 1 and "quillop: cannot open a display" in err:
            print("  ok: %s: status 1 and %r" % (label, err.strip()), flush=True)
        else:
            problems.append("%s: status %d, stderr %r" % (label, process.returncode, err.strip()))
    check(not problems, "no display: status 1 and 'quillop: cannot open a display' on stderr; but " +
          "; ".join(problems) if problems else "no display: status 1 and the message, both ways")


def group_faults(tools):
    """No sound device; floods of keys; held keys."""
    x = tools.xserver(1920, 1080)
    H = x.height
    game = Game(tools, x, audio=False, env={"SDL_AUDIODRIVER": "nonexistent"}, name="no-sound")
    game.wait_ready()
    to_waiting(game)
    _, run = start_and_follow(game)
    check(any(f["birds"][0] and centre(f["birds"][0])[1] > H // 2 + 100 for f in run.frames),
          "with SDL_AUDIODRIVER=nonexistent the birds fall")
    shot, lines = wait_game_over(game)
    check_game_over(game, shot, lines, "with no sound device, the GAME OVER panel")
    said = [line for line in game.stderr_text().splitlines() if line.startswith("quillop:")]
    check(len(said) == 1 and said[0].startswith("quillop: no sound: ") and "nonexistent" in said[0]
          and said[0].endswith("; playing on silently"),
          "with no sound device, one line says so and why: %r" % said)

    # ALSA's own complaints about a device it cannot open stay out of the way of that line.
    alsa = Game(tools, x, audio=False, env={"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "quillop_no_such_device"},
                name="no-alsa-device")
    alsa.wait_ready()
    deadline = time.monotonic() + 5
    while "quillop:" not in alsa.stderr_text() and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.3)
    err = alsa.stderr_text()
    check(err.count("\n") == 1 and err.startswith("quillop: no sound: "),
          "an ALSA device that cannot be opened: stderr is the game's one line (%r)" % err)
    alsa.stop()
    game.window = game.find_window()
    game.focus()

    normal = measure_fall(game)
    print("  a fall takes %.2f s" % normal, flush=True)

    keys = ["space", "w", "Up", "a", "Return", "Down", "x", "Up", "w", "Tab"] * 300
    t = time.monotonic()
    game.key(*keys, delay=0)
    print("  sent %d key presses in %.2f s" % (len(keys), time.monotonic() - t), flush=True)
    time.sleep(0.5)
    check(game.alive(), "%d key presses in a burst: the game still runs" % len(keys))
    after_burst = measure_fall(game)
    check(0.75 * normal <= after_burst <= 2.5 * normal,
          "after the burst a fall takes about as long as before (%.2f s, before %.2f s)" % (after_burst, normal))

    for key, bird in [("space", None), ("w", 0), ("Up", 1)]:
        to_waiting(game, "space")
        run = Run(game)
        game.keydown(key)
        held = time.monotonic()
        while time.monotonic() - held < 1.5:
            run.frame()
        game.keyup(key)
        time.sleep(0.3)
        check(game.alive(), "%s held for 1.5 s: the game still runs" % key)
        if bird is not None:
            # The first press starts the game; the key's repeats are presses too, and flap.
            ys = [centre(f["birds"][bird])[1] for f in run.frames if f["birds"][bird]]
            lowest = max(range(len(ys)), key=lambda i: ys[i]) if ys else 0
            check(ys and min(ys[lowest:]) < ys[lowest] - 100,
                  "%s held: bird %d falls, then rises as the key repeats (%s)"
                  % (key, bird + 1, brief(ys)))
        held = measure_fall(game)
        check(0.75 * normal <= held <= 2.5 * normal,
              "after %s was held a fall takes about as long as before (%.2f s, before %.2f s)"
              % (key, held, normal))


def run_without_display(tools, args):
    """The program with these arguments and no display to open: (status, stdout, stderr)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    process = subprocess.run(tools.command() + args, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=10)
    return process.returncode, process.stdout, process.stderr


def group_options(tools):
    """--help, --version and mistaken arguments answer without a window; --windowed starts in the
    resizable window; the window carries the launcher's icon and class."""
    # Without a display any attempt at a window would end in status 1: these never make one.
    status, out, err = run_without_display(tools, ["--help"])
    check(status == 0 and not err, "--help: status 0, nothing on stderr (%d, %r)" % (status, err))
    check(out.startswith("usage: quillop [--windowed] [--help] [--version]\n"), "--help: the usage first (%r)"
          % out[:80])
    missing = [w for w in ["--windowed", "--version", "W ", "Up ", "Space", "Escape", "F11", "Start", "Back"]
               if w not in out]
    check(not missing, "--help: the options, the keys and the controllers' buttons (missing %s)" % missing)

    status, out, err = run_without_display(tools, ["--version"])
    check(status == 0 and not err and re.fullmatch(r"quillop \d+\.\d+\.\d+\n", out),
          "--version: one line 'quillop X.Y.Z', status 0 (%d, %r, %r)" % (status, out, err))

    for args in (["--bogus"], ["--windowed", "-h"], ["--help", "extra"], ["--version=2"]):
        bad = [a for a in args if a not in ("--help", "--windowed", "--version")][0]
        status, out, err = run_without_display(tools, args)
        lines = err.splitlines()
        check(status == 2 and not out and len(lines) == 2 and lines[0] == "quillop: unknown argument '%s'" % bad
              and lines[1].startswith("usage: quillop "),
              "%s: status 2, one line naming %s and the usage (%d, %r)" % (" ".join(args), bad, status, err))

    x = tools.xserver(1920, 1080)
    game = Game(tools, x, args=["--windowed"])
    W, H = game.W, game.H
    deadline = time.monotonic() + 30
    while game.window is None:
        try:
            game.window = game.find_window()
        except Failure:
            if time.monotonic() > deadline or not game.alive():
                raise Failure("no window appeared for --windowed")
            time.sleep(0.1)
    def windowed_geometry(g):
        return (g["width"], g["height"]) == (W * 3 // 4, H * 3 // 4) and (g["x"], g["y"]) == (W // 8, H // 8)

    # Wine may map the window a moment before the size it was given while hidden reaches the
    # X server; the X11 build maps it at that size.
    settle = time.monotonic() + (3 if tools.under_wine else 0)
    geometry = game.geometry()
    while not windowed_geometry(geometry) and time.monotonic() < settle:
        time.sleep(0.1)
        geometry = game.geometry()
    check(windowed_geometry(geometry),
          "--windowed: a window of 3/4 of the screen in the middle of it (%s)" % geometry)

    def title_in_window(_):
        s = game.grab(geometry["x"], geometry["y"], geometry["width"], geometry["height"])
        corners = [(3, 3), (geometry["width"] - 4, 3), (3, geometry["height"] - 4),
                   (geometry["width"] - 4, geometry["height"] - 4)]
        corners_sky = all(close_to(s.at(s.left + cx, s.top + cy), SKY, 2) for cx, cy in corners)
        middle = (s.left + geometry["width"] // 4, s.top + geometry["height"] // 3,
                  s.left + 3 * geometry["width"] // 4, s.top + 2 * geometry["height"] // 3)
        return corners_sky and s.bbox(WHITE, middle) is not None

    shot = game.wait_for("the title screen scaled into the window", title_in_window, 20, interval=0.1)
    tools.keep(shot, "windowed-title")
    hints = subprocess.run(["xprop", "-id", str(game.window), "WM_NORMAL_HINTS"], env=x.env,
                           capture_output=True, text=True).stdout
    biggest = re.search(r"maximum size: (\d+) by (\d+)", hints)
    check(not biggest or int(biggest.group(1)) > geometry["width"], "--windowed: the window may be resized")

    if tools.under_wine:
        # Windows hands the window's icon to the desktop at its own sizes and names the window's
        # class after the program; what Wine makes of them for X is Wine's.
        print("  (under Wine the window's icon and class are Wine's: not checked)", flush=True)
    else:
        check_icon_and_class(game, x)

    game.close_window()
    check(game.process.wait(5) == 0, "--windowed: closing the window ends the game with status 0")


def check_icon_and_class(game, x):
    """The window's icon, as a Linux desktop shows it, and its class, as the launcher names it."""
    icon = game.icon()
    check(icon is not None and icon[0] == icon[1] >= 48, "the window has a square icon (%s)"
          % (icon[:2] if icon else None,))
    size, pixels = icon[0], icon[2]

    def icon_at(gx, gy):  # on the icon's 48 by 48 grid
        return pixels[int(gy * size / 48) * size + int(gx * size / 48)]

    spots = {"bird 1": (14, 28, 0xFFFFFF00), "bird 2": (24.5, 20, 0xFFFF0000), "the sky": (8, 8, 0xFF87CEEB),
             "a pipe": (38, 8, 0xFF008000), "a see-through corner": (0.5, 0.5, 0x00000000)}
    wrong = {k: hex(icon_at(gx, gy)) for k, (gx, gy, want) in spots.items() if icon_at(gx, gy) != want}
    check(not wrong, "the icon shows the yellow and red birds, the sky and a pipe (wrong: %s)" % wrong)

    wm_class = subprocess.run(["xprop", "-id", str(game.window), "WM_CLASS"], env=x.env, capture_output=True,
                              text=True).stdout
    launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "org.quillop.Quillop.desktop")
    with open(launcher, encoding="utf-8") as f:
        startup_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
    check('"%s"' % startup_class in wm_class,
          "the window's class %s is the launcher's StartupWMClass %r" % (wm_class.strip(), startup_class))


def group_fullscreen_key(tools):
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

    game.keydown("F11")
    time.sleep(1.5)  # the key repeats many times meanwhile
    game.keyup("F11")
    game.wait_for("the window after F11 held", windowed, 10, interval=0.1, shot=lambda: None)
    time.sleep(0.5)
    check(windowed(None), "F11 held for 1.5 s switches once: the window, and it stays (%s)" % game.geometry())

    game.key("Escape")
    time.sleep(0.5)
    check(windowed(None), "Escape in the window leaves it a window")
    game.key("F11")
    game.wait_for("full-screen after Escape and F11", full, 10, interval=0.1, shot=lambda: None)
    game.key("Escape")
    game.wait_for("the window after Escape", windowed, 10, interval=0.1, shot=lambda: None)
    check(True, "Escape still leaves the full-screen that F11 brought back")


def free_display():
    for n in range(987, 900, -1):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise RuntimeError("no free display number")


def group_depths(tools):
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


def group_small_screen(tools):
    """A 1024x600 screen plays the same game."""
    x = tools.xserver(1024, 600)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    shot = game.screen()
    title = shot.bbox(WHITE, (0, 0, W, H // 2 - 95))
    check(title is not None and abs(centre(title)[0] - W // 2) <= 6 and abs(centre(title)[1] - (H // 2 - 150)) <= 15,
          "1024x600: the title at (%d, %d) (ink %s)" % (W // 2, H // 2 - 150, title))
    prompt = shot.bbox(YELLOW)
    check(prompt is not None and abs(centre(prompt)[0] - W // 2) <= 6
          and abs(centre(prompt)[1] - (H // 2 + 200)) <= 12,
          "1024x600: the yellow prompt at (%d, %d) (ink %s)" % (W // 2, H // 2 + 200, prompt))
    shot = to_waiting(game, "Shift_L")  # any key at all, a modifier too
    # Here the start prompt, centred on the narrower screen, lies over both birds.
    check_bird(shot, YELLOW, 200, H // 2 - 25, "1024x600: bird 1", text_over=True)
    check_bird(shot, RED, 300, H // 2 - 25, "1024x600: bird 2", text_over=True)
    t0, run = start_and_follow(game)
    ys = [centre(f["birds"][0])[1] for f in run.frames if f["birds"][0]]
    check(len(ys) >= 3 and ys[-1] > H - 100, "1024x600: the birds fall to the bottom (%s)" % brief(ys))
    pipe = next((f for f in run.frames if f["white"] < 0.5 and f["edge"].at(W - 5, 3) == GREEN
                 and f["edge"].at(W - 5, H - 3) == GREEN), None)
    check(pipe is not None, "1024x600: a pipe pair enters at the right edge")
    shot, lines = wait_game_over(game)
    tools.keep(shot, "small-game-over")
    check_game_over(game, shot, lines, "1024x600: the GAME OVER panel")


def group_winner(tools):
    """Bird 1 falls at once; bird 2 is flown (Up) through the first pipe pair's opening and
    scores; then it falls too: the panel names player 2 the winner and the score line shows
    player 2's points."""
    x = tools.xserver(1920, 1080)
    game = Game(tools, x)
    game.wait_ready()
    W, H = game.W, game.H
    score_box = (W // 2 - 400, 20, W // 2 + 400, 110)
    zero = to_waiting(game)
    game.key("w")
    started = time.monotonic()

    # Where the first pair's opening lies, from the column at the right edge.
    def opening_seen(s):
        runs = column_runs(s, W - 5, GREEN)
        return len(runs) == 2 and runs[0][0] <= 2 and runs[1][1] >= H - 3

    edge = game.wait_for("the first pipe pair", opening_seen, 5, interval=0.0,
                         shot=lambda: game.grab(W - 5, 0, 1, H))
    runs = column_runs(edge, W - 5, GREEN)
    top_end, bottom_start = runs[0][1], runs[1][0]
    target = (top_end + bottom_start) / 2
    print("  the opening spans y=%d..%d" % (top_end, bottom_start), flush=True)

    # Fly bird 2: press Up whenever it sinks 60 px below the opening's middle, until the pair
    # has passed it (green no longer at x=300..345 and seen there before).
    last_flap = 0.0
    pipe_seen_at_bird = False
    passed_at = None
    score = None
    lowest = highest = None
    while True:
        if not game.alive():
            raise Failure("the game ended while bird 2 was flown")
        s = game.grab(290, 0, 60, H)
        red = s.bbox(RED)
        green_here = s.count(GREEN, (295, 0, 346, H), 3) > 0
        if red is None and white_fraction(s) < 0.5:
            tools.keep(game.screen(), "bird-2-died")
            raise Failure("bird 2 died while it was flown (%.1f s after W)" % (time.monotonic() - started))
        if red is not None:
            cy = centre(red)[1]
            lowest = cy if lowest is None else max(lowest, cy)
            highest = cy if highest is None else min(highest, cy)
            if cy > target + 60 and time.monotonic() - last_flap > 0.12:
                game.key("Up")
                last_flap = time.monotonic()
        pipe_seen_at_bird = pipe_seen_at_bird or green_here
        if pipe_seen_at_bird and not green_here and passed_at is None:
            passed_at = time.monotonic()
            check(True, "bird 2 flew through the opening (%d..%d) %.1f s after W, its middle between y=%d and %d"
                  % (top_end, bottom_start, passed_at - started, highest, lowest))
        # Once the pair has scored (its right edge passes x=180..200), a look at the score line
        # while no pipe lies over it (pipes are drawn over the score line).
        if passed_at is not None and time.monotonic() - passed_at > 0.5:
            line = game.grab(*score_box[:2], score_box[2] - score_box[0], score_box[3] - score_box[1])
            if line.bbox(GREEN) is None:  # a quick look: the gap between two pairs is brief
                score = line
                break
        if passed_at is not None and time.monotonic() - passed_at > 4:
            raise Failure("no look at the score line without a pipe over it")
        if time.monotonic() - started > 40:
            raise Failure("the first pipe pair never passed bird 2")

    def half(shot, right):
        xs = range(W // 2, score_box[2]) if right else range(score_box[0], W // 2)
        return [shot.at(x_, y_) for y_ in range(score_box[1], score_box[3]) for x_ in xs]

    tools.keep(score, "score-line")
    check(half(score, False) == half(zero, False), "score line: P1 still 0")
    check(half(score, True) != half(zero, True), "score line: P2's number is no longer 0")

    run = Run(game)
    run.follow(both_gone, 10)
    shot, lines = wait_game_over(game)
    tools.keep(shot, "winner")
    check_block_centred(lines, W // 2, H // 2, "winner's panel", 3)
    widths = [l[2] - l[0] for l in lines]
    check(0.45 * widths[2] < widths[1] < 0.8 * widths[2] and widths[1] > widths[0] * 0.8,
          "winner's panel: a middle line as long as 'Player 2 Wins!' (widths %s)" % widths)


GROUPS = {
    "intro": group_intro,
    "waiting": group_waiting,
    "play": group_play,
    "sound": group_sound,
    "window": group_window,
    "close": group_close,
    "faults": group_faults,
    "no_display": group_no_display,
    "small_screen": group_small_screen,
    "depths": group_depths,
    "winner": group_winner,
    "options": group_options,
    "fullscreen_key": group_fullscreen_key,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the quillop program")
    parser.add_argument("--probe", help="the quillop_x11_probe helper (faster screenshots, WM close)")
    parser.add_argument("--workdir", help="where screenshots, sound and logs go (default: a new temporary folder)")
    parser.add_argument("--launcher", help="a command the game runs under, e.g. 'wine' for its Windows build")
    parser.add_argument("--ready-timeout", type=float, default=30,
                        help="seconds the game may take to show its title screen (default 30)")
    parser.add_argument("groups", nargs="+", choices=list(GROUPS) + ["all"])
    args = parser.parse_args()
    groups = list(GROUPS) if "all" in args.groups else args.groups
    if not args.probe:
        sys.exit("--probe is needed: it closes the window the way a window manager does")
    passed, failed = 0, 0
    for name in groups:
        workdir = args.workdir and os.path.join(args.workdir, name)
        if workdir and os.path.isdir(workdir):
            shutil.rmtree(workdir)  # only the last run's files are kept
        tools = Tools(args.game, args.probe, workdir or tempfile.mkdtemp(prefix="quillop-e2e-%s-" % name),
                      shlex.split(args.launcher or ""), args.ready_timeout)
        print("== %s: %s (files in %s)" % (name, GROUPS[name].__doc__.split("\n")[0], tools.workdir), flush=True)
        started = time.monotonic()
        try:
            GROUPS[name](tools)
            passed += 1
            print("== %s passed in %.1f s" % (name, time.monotonic() - started), flush=True)
        except Exception as e:  # noqa: BLE001 - every kind of failure is reported the same way
            failed += 1
            print("FAILED: %s" % e, flush=True)
            if not isinstance(e, Failure):
                traceback.print_exc()
            if tools.last_screen is not None:
                tools.keep(tools.last_screen, "last-screen")
            for game in tools.running:
                print("  game stderr:\n" + game.stderr_text(), flush=True)
            print("== %s FAILED after %.1f s (files in %s)" % (name, time.monotonic() - started, tools.workdir),
                  flush=True)
        finally:
            tools.cleanup()
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
