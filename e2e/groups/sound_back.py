"""Sound that comes back, through a real sound server of the test's own (PulseAudio on a null
sink, recorded from its monitor): the server killed at rest and started again, killed in the
middle of a jingle and started again, its sink unloaded and loaded again, at rest and in the
middle of a jingle, and a game started with no server at all that finds one started later.
Each time the next jingle reaches the server that is there now, whole, and the game says once
that sound went ("no sound: ...; playing on silently") and once that it is back."""

import time

from checks import Failure, check
from groups.sound import JINGLE
from harness import Game
from play import to_waiting, wait_game_over
from sound import RATE, bursts, tones
from sound_server import SoundServer

NOT_UNDER_WINE = ("the Windows build plays through Wine's own sound driver, never a PulseAudio client "
                  "of its own: the sound server is a Linux matter")

NO_SOUND = "playing on silently"
BACK = "quillop: sound is back"


def until(what, holds, timeout=15):
    """Waits for a state; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while not holds():
        if time.monotonic() > deadline:
            raise Failure("%s did not happen within %.0f s" % (what, timeout))
        time.sleep(0.02)


def sound_lines(game):
    """The game's lines about sound on stderr, in order: "no sound" and "back"."""
    return ["no sound" if NO_SOUND in line else "back"
            for line in game.stderr_text().splitlines() if NO_SOUND in line or line == BACK]


def play_round(game, key):
    """From the title (Return) or the GAME OVER panel (Space) to a Waiting game, then W: both
    birds fall and die on one tick, a jingle twice as loud."""
    to_waiting(game, key)
    game.key("w")
    wait_game_over(game)


def recorded_round(game, server, key, what):
    """A round whose jingle is recorded from the server's monitor, and checked to be whole:
    recorded until the game lets its stream go after the jingle's silence."""
    recording = server.record("%s/%s.raw" % (game.tools.workdir, what.replace(" ", "-")))
    try:
        play_round(game, key)
        until("%s: the jingle reaching the sound server" % what, lambda: any(recording.samples()))
        until("%s: the game letting its stream go in silence" % what, lambda: server.streams() == 0)
    finally:
        recording.stop()
    whole_jingle(recording.samples(), what)


def whole_jingle(samples, what):
    """The recording holds one jingle, whole: its five tones in order, from the first tone's
    start to the last one's end. A real server on a machine whose every core is busy may run
    short of the game's samples for a moment (an underrun: a gap, a tone heard in two runs),
    which the disk driver's group rules out sample for sample; here a tone is the runs of one
    frequency together, and a few milliseconds of the 460 may be lost, or part from the rest
    by a gap."""
    found = bursts(samples, quiet_ms=200)
    check(len(found) == 1, "%s: one stretch of sound (found %s)"
          % (what, [(round(a / RATE, 3), round(b / RATE, 3)) for a, b in found]))
    a, b = found[0]
    heard = []
    for start, end, hertz in tones(samples[a:b]):
        if heard and abs(heard[-1][2] - hertz) <= 0.05 * hertz:
            heard[-1] = (heard[-1][0], end, heard[-1][2])
        else:
            heard.append((start, end, hertz))
    described = [(round(h), round((e - s) * 1000 / RATE)) for s, e, h in heard]
    check(len(heard) == len(JINGLE) and all(abs(h - hz) <= 0.05 * hz for (hz, _), (_, _, h) in zip(JINGLE, heard)),
          "%s: the five tones in order, %s Hz (heard %s)" % (what, [hz for hz, _ in JINGLE], described))
    sounding = sum(1 for v in samples[a:b] if v) * 1000 / RATE
    check(sounding >= 0.95 * 460 and (b - a) * 1000 / RATE <= 460 + 200,
          "%s: the jingle whole, 460 ms of sound, less what a starved moment loses (heard %.0f ms over %.0f ms)"
          % (what, sounding, (b - a) * 1000 / RATE))


def cut_round(game, key, cut):
    """A round in whose jingle `cut()` takes the sound away, once the game's stream plays."""
    to_waiting(game, key)
    game.key("w")
    cut()
    wait_game_over(game)


def pulse_game(tools, x, server, name):
    return Game(tools, x, audio=False, name=name, env=dict(server.env, SDL_AUDIODRIVER="pulseaudio"))


def restarted(tools, x, server):
    """The server killed at rest, then in a jingle, started again each time; then its sink."""
    server.start()
    game = pulse_game(tools, x, server, "restarted")
    game.wait_ready()
    recorded_round(game, server, "Return", "first jingle")

    server.kill()
    server.start()
    recorded_round(game, server, "space", "after a restart at rest")
    check(sound_lines(game) == [], "a server gone and back at rest: nothing said (%s)" % sound_lines(game))

    def kill_mid_jingle():
        until("the game's stream playing", lambda: server.streams() >= 1)
        server.kill()
        until("the game saying that sound went", lambda: sound_lines(game) == ["no sound"])

    cut_round(game, "space", kill_mid_jingle)
    server.start()
    recorded_round(game, server, "space", "after a restart mid-jingle")
    check(sound_lines(game) == ["no sound", "back"],
          "a server killed mid-jingle: said once that sound went, once that it is back (%s)" % sound_lines(game))

    server.unload_sink()
    play_round(game, "space")
    until("the game saying that sound went, with no sink", lambda: sound_lines(game)[-1:] == ["no sound"])
    server.load_sink()
    recorded_round(game, server, "space", "after the sink came back")

    def unload_mid_jingle():
        until("the game's stream playing", lambda: server.streams() >= 1)
        server.unload_sink()
        until("the game saying that sound went, its sink unloaded",
              lambda: sound_lines(game).count("no sound") == 3)

    cut_round(game, "space", unload_mid_jingle)
    server.load_sink()
    recorded_round(game, server, "space", "after the sink came back mid-jingle")
    lines = sound_lines(game)
    check(lines == ["no sound", "back"] * 3, "each loss said once, each return once (%s)" % lines)
    check(game.alive(), "the game played on throughout")
    game.stop()


def started_later(tools, x, server):
    """A game started with no sound server uses the one started after it."""
    server.kill()
    game = pulse_game(tools, x, server, "started-later")
    game.wait_ready()
    until("the game saying that there is no sound", lambda: sound_lines(game) == ["no sound"])
    server.start()
    recorded_round(game, server, "Return", "a server started after the game")
    check(sound_lines(game) == ["no sound", "back"],
          "no server at the start, one later: said once each (%s)" % sound_lines(game))
    game.stop()


def run(tools):
    """Sound that goes and comes back: the next jingle reaches whatever sound server is there now."""
    x = tools.xserver(1920, 1080)
    server = SoundServer(tools.workdir)
    try:
        restarted(tools, x, server)
        started_later(tools, x, server)
    finally:
        server.close()
