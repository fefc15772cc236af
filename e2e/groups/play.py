"""W: the birds fall side by side, faster and faster, and die together at the bottom; a
full-screen white flash; the pipe pair at the right edge (top and bottom, a 350 px opening of
sky blue); the GAME OVER panel: three left-aligned lines centred on the screen, the short
middle one a tie's; the field stands still."""

import time

from checks import brief, check
from harness import Game
from pictures import GREEN, SKY, bird_boxes, centre, check_game_over, check_score_line, column_runs
from play import start_and_follow, to_waiting, wait_game_over


def run(tools):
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
