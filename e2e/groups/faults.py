"""No sound device (SDL_AUDIODRIVER=nonexistent): the game still plays, after one stderr line that
says so and why; an ALSA device that cannot be opened (SDL_AUDIODRIVER=alsa, AUDIODEV naming
none): that line is all of stderr, nothing from ALSA itself; 3000 key presses in a burst and
Space, W and Up held for 1.5 s: no crash, and a fall takes as long as before; held keys repeat."""

import time

from checks import brief, check
from harness import Game
from pictures import centre, check_game_over
from play import Run, measure_fall, start_and_follow, to_waiting, wait_game_over


def run(tools):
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
