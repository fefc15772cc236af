"""Bird 2 is flown through the first pipe pair's opening by watching the screen and pressing Up;
it scores, P1 stays 0, and the panel's middle line is as long as "Player 2 Wins!"."""

import time

from checks import Failure, check
from harness import Game
from pictures import GREEN, RED, centre, check_block_centred, column_runs, white_fraction
from play import Run, both_gone, to_waiting, wait_game_over


def run(tools):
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
    flapped_at = None  # where bird 2 was when Up was last pressed, until it is seen rising
    pipe_seen_at_bird = False
    passed_at = None
    scored = False  # the pair's right edge has passed x=180, where it scores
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
            # Up again once the last press has shown (the bird seen rising), or if the bird
            # fell on 40 px past where it was pressed.
            if flapped_at is not None and (cy < flapped_at - 2 or cy > flapped_at + 40):
                flapped_at = None
            if cy > target + 60 and flapped_at is None:
                game.key("Up")
                flapped_at = cy
        pipe_seen_at_bird = pipe_seen_at_bird or green_here
        if pipe_seen_at_bird and not green_here and passed_at is None:
            passed_at = time.monotonic()
            check(True, "bird 2 flew through the opening (%d..%d) %.1f s after W, its middle between y=%d and %d"
                  % (top_end, bottom_start, passed_at - started, highest, lowest))
        # Once the pair has scored (gone from bird 2's columns and then from x=180..295 too,
        # however seldom a busy machine lets it be seen), a look at the score line while no
        # pipe lies over it (pipes are drawn over the score line).
        if passed_at is not None and not scored:
            scored = game.grab(180, 0, 115, H).count(GREEN, (180, 0, 295, H), 3) == 0
        if scored:
            line = game.grab(*score_box[:2], score_box[2] - score_box[0], score_box[3] - score_box[1])
            # A quick look, the gap between two pairs being brief; not through a death's
            # flash, which covers the line in white.
            if line.bbox(GREEN) is None and white_fraction(line) < 0.5:
                score = line
                break
        if passed_at is not None and time.monotonic() - passed_at > 20:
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
