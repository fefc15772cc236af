"""A 1024x600 screen: title, prompt, birds at y=300, the fall, a pipe pair, the GAME OVER panel
centred."""

from checks import brief, check
from harness import Game
from pictures import GREEN, RED, WHITE, YELLOW, centre, check_bird, check_game_over
from play import start_and_follow, to_waiting, wait_game_over


def run(tools):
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
