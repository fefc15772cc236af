#!/usr/bin/env python3
"""Regenerates the pictures of the game in the docs from the real program:

    python3 e2e/screenshots.py docs/ [--game build/debug/quillop] [--size 1920x1080]

writes intro.png (the title screen), play.png (both birds in flight, a pipe pair on its way
in) and game-over.png (the GAME OVER panel) into the folder given. The game runs in an X
server of its own (Xvfb); ImageMagick's `import` takes the pictures. The birds are kept
flying by watching the screen and pressing W and Up whenever they sink too low.
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Game, Tools  # noqa: E402
from pictures import GREEN, centre  # noqa: E402
from play import Run, both_gone, to_waiting, wait_game_over  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find(pattern):
    found = sorted(glob.glob(os.path.join(ROOT, pattern)), key=os.path.getmtime)
    return found[-1] if found else None


def picture(game, path):
    subprocess.run(["import", "-window", "root", path], env=game.x.env, check=True, capture_output=True)
    print("wrote", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--game", default=find("build/*/quillop"), help="the program (default: the newest build)")
    parser.add_argument("--probe", default=find("build/*/e2e/quillop_x11_probe"),
                        help="the X helper, for fast looks at the birds (default: the newest build's)")
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    if not args.game:
        sys.exit("no quillop built yet: cmake --preset debug && cmake --build --preset debug")
    os.makedirs(args.folder, exist_ok=True)
    width, height = (int(v) for v in args.size.split("x"))

    tools = Tools(args.game, args.probe, tempfile.mkdtemp(prefix="quillop-pictures-"))
    try:
        x = tools.xserver(width, height)
        game = Game(tools, x, audio=False, env={"SDL_AUDIODRIVER": "dummy"}, name="pictures")
        game.wait_ready()
        picture(game, os.path.join(args.folder, "intro.png"))

        to_waiting(game)
        run = Run(game)
        game.key("w")
        started = time.monotonic()
        flapped = {"w": 0.0, "Up": 0.0}
        # Bird 1 keeps a little above the middle, bird 2 a little below it.
        lows = {"w": height // 2 - 10, "Up": height // 2 + 110}

        def fly(f):
            for key, box in zip(("w", "Up"), f["birds"]):
                if box and centre(box)[1] > lows[key] and f["t"] - flapped[key] > 0.12:
                    game.key(key)
                    flapped[key] = time.monotonic()
            # A pipe pair some way in from the right edge, both birds in the air.
            edge_in = f["t"] - started > 3.5
            return edge_in and all(f["birds"]) and all(
                centre(b)[1] < height - 150 and b[1] > 150 for b in f["birds"])

        run.follow(fly, 30)
        shot = game.screen()
        if shot.bbox(GREEN, (0, 0, width, height)) is None:
            sys.exit("no pipe on the screen to show")
        picture(game, os.path.join(args.folder, "play.png"))

        run.follow(both_gone, 15)
        wait_game_over(game)
        picture(game, os.path.join(args.folder, "game-over.png"))
    finally:
        tools.cleanup()


if __name__ == "__main__":
    main()
