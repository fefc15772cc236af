"""1920x1080 title screen: the window covers the screen; sky blue all over except the texts; the
white title, credit line and three-line controls block centred where they belong; the yellow
prompt; nothing changes over a second."""

import time

from checks import check
from harness import Game
from pictures import SKY, WHITE, YELLOW, blend_of, centre, check_block_centred, check_sky_grid, text_lines


def run(tools):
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
