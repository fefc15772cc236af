"""Under a limit on processes (RLIMIT_NPROC, which counts every thread of the user who runs
the game), the game plays to GAME OVER, a fresh game and another GAME OVER: with room for the
double death's jingles both sound alike at each GAME OVER; with less, the game plays on, says
only that it has no sound, and still plays on with every core kept busy. It runs as a user of
its own, since root is not held to the limit."""

import contextlib
import os
import pwd
import resource
import shutil
import time

from checks import Failure, check
from harness import DiskSound, Game
from pictures import check_game_over
from play import start_and_follow, to_waiting, wait_game_over
from sound import bursts
from groups.sound import EXACT, every_core_busy

# Why the Windows build, under Wine, is not played through this group.
NOT_UNDER_WINE = "a limit on a Linux user's processes; Windows has no such limit, and Wine's own " \
                 "processes would count against it"

# The game holds two threads at rest: its own and the one that lets its sound device go in
# silence; SDL's device thread comes while a jingle sounds, and each death jingle plays on a
# thread of its own while it lasts. So a double death needs five.
HELD = 5
# (processes allowed, whether the jingles have room to sound, every core kept busy). With
# fewer, a jingle or the device finds no thread: the game plays on, silently where it must,
# and says so. Fewer still leave no room for the start-up's font lookups (the game's own
# thread and two of Pango's).
CASES = [
    (HELD, True, False),
    (HELD - 1, False, True),
]

# What the game may say on stderr under a limit, besides SDL's word on its disk driver.
SAID = ("CRITICAL: ", "quillop: no sound: ", "quillop: sound is back")


def free_user():
    """A user id (and a group id of the same number) that no account names and no process
    runs as: every process of the user counts against the limit, so it must be the game's
    alone."""
    running = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/status" % pid) as f:
                running.update(int(v) for line in f if line.startswith("Uid:") for v in line.split()[1:])
        except OSError:
            pass  # ended while being looked at
    for uid in range(61184, 62184):
        try:
            pwd.getpwuid(uid)
        except KeyError:
            if uid not in running:
                return uid
    raise RuntimeError("no free user id")


class Limited:
    """Where a game run as `uid` may write: its home (fontconfig's cache, if it wants one) and
    the sound file, in a folder of the user's own within the group's files."""

    def __init__(self, tools, uid, name):
        os.chmod(tools.workdir, os.stat(tools.workdir).st_mode | 0o055)
        self.dir = os.path.join(tools.workdir, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(os.path.join(self.dir, "home"))
        self.audio = os.path.join(self.dir, "sound.raw")
        open(self.audio, "wb").close()
        for path in [self.dir, os.path.join(self.dir, "home"), self.audio]:
            os.chown(path, uid, uid)


def limited_game(tools, x, uid, processes, name):
    """The game as `uid`, allowed `processes` at once, its sound going to a file."""
    files = Limited(tools, uid, name)

    def limit():
        resource.setrlimit(resource.RLIMIT_NPROC, (processes, processes))

    game = Game(tools, x, audio=False, name=name,
                env={"HOME": os.path.join(files.dir, "home"), "SDL_AUDIODRIVER": "disk",
                     "SDL_DISKAUDIOFILE": files.audio},
                popen={"user": uid, "group": uid, "extra_groups": [], "preexec_fn": limit})
    game.audio_file = files.audio
    game.disk_sound = DiskSound(files.audio)  # each opening of the device starts the file again
    return game


def loudest(samples):
    return max((abs(s) for s in samples), default=0)


def whole_jingle(game, n):
    """Waits until the sound file holds the n-th stretch of sound whole (a jingle never
    sounds a zero sample in its 460 ms); returns that stretch."""
    deadline = time.monotonic() + 10
    while True:
        samples = game.sound()
        found = bursts(samples)
        if len(found) >= n and found[n - 1][1] - found[n - 1][0] >= EXACT:
            return samples[found[n - 1][0]:found[n - 1][1]]
        if time.monotonic() > deadline:
            raise Failure("the jingle of game %d was not heard whole within 10 s (stretches %s)" % (n, found))
        time.sleep(0.05)


def play_two_games(game, what, jingles):
    """GAME OVER, Space, W and GAME OVER again; the loudest sample of each game's jingle, where
    the jingles have room to sound."""
    loud = []
    for n, key in [(1, "Return"), (2, "space")]:
        to_waiting(game, key)
        start_and_follow(game)
        shot, lines = wait_game_over(game)
        check_game_over(game, shot, lines, "%s: game %d's GAME OVER panel" % (what, n))
        if jingles:
            loud.append(loudest(whole_jingle(game, n)))
    return loud


def run(tools):
    """A limit on processes: GAME OVER twice, and a fresh game after each; with room for the
    jingles, both sound at each GAME OVER; with less, the game plays on all the same."""
    x = tools.xserver(1280, 720)
    uid = free_user()
    print("  playing as user %d" % uid, flush=True)
    for processes, jingles, busy in CASES:
        what = "%d processes allowed%s" % (processes, ", every core busy" if busy else "")
        with every_core_busy() if busy else contextlib.nullcontext():
            game = limited_game(tools, x, uid, processes, "limit-%d" % processes)
            game.wait_ready()
            loud = play_two_games(game, what, jingles)
        check(game.alive(), "%s: the game plays on after two GAME OVERs" % what)
        err = game.stderr_text()
        said = [line for line in err.splitlines() if not line.startswith(SAID)]
        check(not said, "%s: nothing on stderr but a word on sound (%r)" % (what, err))
        if jingles:
            check(loud[0] > 0 and loud[0] == loud[1],
                  "%s: the double death's jingles sound alike at each GAME OVER (loudest %s)" % (what, loud))
        game.stop()
