"""Any key: both birds in their boxes, colours and black outlines, sky blue at and outside the box
corners; the score line's two halves; the two-line start prompt centred; no pipes; nothing
moves; other keys do not start it."""

import time

from checks import check
from harness import Game
from pictures import (RED, YELLOW, check_bird, check_block_centred, check_score_line, check_sky_grid, no_green,
                      text_lines)
from play import to_waiting


def run(tools):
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
