"""What the end-to-end scenarios stand on: a virtual X server of their own, the real game
running on it, key presses sent to it, screenshots of it and the sound it writes to a file.

Only the standard library is used; the outside tools are Xvfb (started by
scripts/lib/xvfb.sh, as the shell scripts start it), xdotool, xwininfo, xprop and
ImageMagick's `import` (screenshots when the small X helper quillop_x11_probe is not at
hand; the helper is faster, which matters when a 200 ms flash is to be caught).
"""

import os
import re
import signal
import struct
import subprocess
import tempfile
import threading
import time

from checks import Failure
from pictures import SKY, close_to
from shot import Shot

XVFB = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts", "lib", "xvfb.sh")

# ---------------------------------------------------------------------------------------
# The X server


class XServer:
    """An Xvfb of its own, on a display number it picks itself, kept by scripts/lib/xvfb.sh:
    the server ends when the keeper's standard input closes, so that it never outlives the
    run, however the run ends."""

    def __init__(self, width, height, workdir, depth=24):
        self.width, self.height, self.depth = width, height, depth
        self.workdir = workdir
        log = os.path.join(workdir, "xvfb-%dx%dx%d.log" % (width, height, depth))
        self.keeper = subprocess.Popen(["bash", XVFB, "%dx%dx%d" % (width, height, depth), log],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        served = self.keeper.stdout.readline().split()  # ":N PID" once it serves
        if len(served) != 2:
            self.stop()
            raise RuntimeError("Xvfb did not start (see %s)" % log)
        self.display = served[0].decode()
        self.pid = int(served[1])
        self.paused = False
        self.env = dict(os.environ, DISPLAY=self.display)
        print("X server %s at %dx%dx%d" % (self.display, width, height, depth), flush=True)

    def pause(self):
        """Stops the server's process (SIGSTOP), as a server that hangs does: it reads, answers
        and draws nothing until resume(). Returns once the system reports it stopped."""
        os.kill(self.pid, signal.SIGSTOP)
        self.paused = True
        deadline = time.monotonic() + 10
        while self.state() != "T":
            if time.monotonic() > deadline:
                raise Failure("the X server did not stop within 10 s of SIGSTOP")
            time.sleep(0.01)

    def resume(self):
        if self.paused:
            os.kill(self.pid, signal.SIGCONT)
            self.paused = False

    def state(self):
        """The server process's state letter as the system reports it (T: stopped)."""
        with open("/proc/%d/stat" % self.pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def stop(self):
        self.resume()  # a stopped server would not end on its keeper's signal
        if self.keeper.poll() is None:
            self.keeper.stdin.close()
            try:
                self.keeper.wait(5)
            except subprocess.TimeoutExpired:
                self.keeper.terminate()
                self.keeper.wait()
        self.keeper.stdout.close()


# ---------------------------------------------------------------------------------------
# The game


class DiskSound:
    """What the game's sound device wrote through SDL's disk driver, every opening of it. The
    game opens its device for a jingle and lets it go after a silence, and each opening starts
    the file afresh; so the file is read as it grows, on a thread of its own, and an opening's
    sound is kept once the file starts again. Each opening writes half a second of silence
    before it is let go, and the file is read every few milliseconds: no sound is lost to the
    next opening."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.before = bytearray()  # what the openings before the file's latest wrote
        self.latest = bytearray()
        self.ended = threading.Event()
        self.thread = threading.Thread(target=self._follow, daemon=True)
        self.thread.start()

    def _follow(self):
        while not self.ended.wait(0.005):
            self.read()

    def read(self):
        with self.lock:
            try:
                with open(self.path, "rb") as f:
                    f.seek(0, os.SEEK_END)
                    if f.tell() < len(self.latest):  # the file started again: a new opening
                        self.before += self.latest
                        self.latest = bytearray()
                    f.seek(len(self.latest))
                    self.latest += f.read()
            except OSError:
                return

    def samples(self):
        self.read()
        with self.lock:
            data = bytes(self.before + self.latest)
        n = len(data) // 2
        return list(struct.unpack("<%dh" % n, data[: 2 * n]))

    def stop(self):
        self.ended.set()
        self.thread.join()
        self.read()


class Game:
    """The real program on an XServer, with its sound going to a file through SDL's disk
    driver unless told otherwise."""

    def __init__(self, tools, xserver, audio=True, env=None, name="game", args=(), popen=None):
        """popen: more of subprocess.Popen's arguments (the user to run as, say)."""
        self.tools = tools
        self.x = xserver
        self.W, self.H = xserver.width, xserver.height
        self.audio_file = os.path.join(tools.workdir, "%s.raw" % name) if audio else None
        environment = dict(xserver.env)
        if self.audio_file:
            environment.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=tools.path_for_game(self.audio_file))
        environment.update(env or {})
        self.env = environment
        self.stderr_path = os.path.join(tools.workdir, "%s.stderr" % name)
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(tools.command() + list(args), env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr, **(popen or {}))
        self.disk_sound = DiskSound(self.audio_file) if self.audio_file else None
        self.window = None
        tools.running.append(self)

    # -- life

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.disk_sound:
            self.disk_sound.stop()
        self.stderr.close()
        if self in self.tools.running:
            self.tools.running.remove(self)

    def stderr_text(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for(self, what, predicate, timeout, interval=0.02, shot=None):
        """Polls screenshots (taken by shot(), the whole screen by default) until
        predicate(shot) holds; returns that shot. Fails after timeout seconds."""
        shot = shot or self.screen
        deadline = time.monotonic() + timeout
        last = None
        while True:
            if not self.alive():
                raise Failure("the game ended (status %s) while waiting for %s; stderr:\n%s"
                              % (self.process.returncode, what, self.stderr_text()))
            last = shot()
            if predicate(last):
                return last
            if time.monotonic() > deadline:
                if last is not None:
                    self.tools.keep(last, "timeout")
                raise Failure("%s did not happen within %.1f s" % (what, timeout))
            time.sleep(interval)

    def wait_ready(self, timeout=None, tolerance=0):
        """Waits for the title screen: sky blue at the screen's corners and mid-edges (within
        tolerance in each channel, for screens that cannot show it exactly)."""
        timeout = timeout or self.tools.ready_timeout
        W, H = self.W, self.H
        points = [(5, 5), (W - 6, 5), (5, H - 6), (W - 6, H - 6), (W // 2, 5), (5, H // 2)]
        self.wait_for("the title screen", lambda s: all(close_to(s.at(x, y), SKY, tolerance) for x, y in points),
                      timeout, interval=0.1)
        self.window = self.find_window()
        self.focus()

    def focus(self):
        """Gives the game's window the keyboard: without a window manager, keys go where the
        pointer is. Under Wine the window must also be Windows' foreground window, which a
        click makes it, as on a Windows desktop; the game takes no notice of the mouse."""
        subprocess.run(["xdotool", "windowfocus", str(self.window)], env=self.x.env, capture_output=True)
        if self.tools.under_wine:
            subprocess.run(["xdotool", "mousemove", "--window", str(self.window), "5", "5", "click", "1"],
                           env=self.x.env, capture_output=True)

    def find_window(self, timeout=5):
        """The game's top-level window, mapped. The screen may show the game's first frame
        a moment before its window can be found (seen once under Wine, on a busy machine),
        so this looks again for a few seconds."""
        deadline = time.monotonic() + timeout
        while True:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                 env=self.x.env, capture_output=True, text=True).stdout.split()
            if not out:  # no _NET_WM_PID: the biggest mapped child of the root
                tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.x.env,
                                      capture_output=True, text=True).stdout
                out = re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.M)
                out = [w for w in out if self.geometry(int(w, 16))["viewable"]]
                out.sort(key=lambda w: -self.geometry(int(w, 16))["width"] * self.geometry(int(w, 16))["height"])
            if out:
                return int(out[0], 0)
            if time.monotonic() > deadline:
                raise Failure("the game's window is not to be found")
            time.sleep(0.1)

    def icon(self):
        """The window's icon as (width, height, [0xAARRGGBB, ...]) from _NET_WM_ICON; None
        without one."""
        out = subprocess.run(["xprop", "-id", str(self.window), "-notype", "-f", "_NET_WM_ICON", "32x",
                              " = $0+\n", "_NET_WM_ICON"], env=self.x.env, capture_output=True, text=True).stdout
        values = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]
        if len(values) < 2 or len(values) < 2 + values[0] * values[1]:
            return None
        w, h = values[0], values[1]
        return w, h, values[2:2 + w * h]

    def geometry(self, window=None):
        info = subprocess.run(["xwininfo", "-id", str(window or self.window)], env=self.x.env,
                              capture_output=True, text=True).stdout

        def field(name):
            m = re.search(r"^\s*%s:\s+(-?\d+)" % re.escape(name), info, re.M)
            return int(m.group(1)) if m else None

        return {"x": field("Absolute upper-left X"), "y": field("Absolute upper-left Y"),
                "width": field("Width"), "height": field("Height"),
                "viewable": "IsViewable" in info}

    # -- input

    def key(self, *keys, delay=None):
        cmd = ["xdotool", "key"]
        if delay is not None:
            cmd += ["--delay", str(delay)]
        subprocess.run(cmd + list(keys), env=self.x.env, check=True, capture_output=True)

    def keydown(self, key):
        subprocess.run(["xdotool", "keydown", key], env=self.x.env, check=True, capture_output=True)

    def keyup(self, key):
        subprocess.run(["xdotool", "keyup", key], env=self.x.env, check=True, capture_output=True)

    def close_window(self):
        """What a window manager's close button does: WM_PROTOCOLS / WM_DELETE_WINDOW."""
        subprocess.run([self.tools.probe, "close", str(self.window)], env=self.x.env, check=True,
                       capture_output=True)

    # -- looking

    def screen(self):
        return self.grab(0, 0, self.W, self.H)

    def grab(self, left, top, width, height):
        return self.tools.grab(self.x.env, left, top, width, height)

    # -- listening

    def heard_anything(self):
        """Whether SDL has written any sample other than silence yet."""
        return any(self.sound())

    def sound(self):
        """Every sample SDL has written so far, every opening of the device one after
        another, as a list of ints."""
        return self.disk_sound.samples() if self.disk_sound else []


class Tools:
    """Where the game, the X helper and the scratch files are; cleans up after itself.

    A launcher is a command the game runs under, e.g. ["wine"] for its Windows build. Under
    Wine the game sees files by Windows paths, and it takes seconds to start."""

    def __init__(self, game, probe=None, workdir=None, launcher=None, ready_timeout=30):
        self.game = os.path.abspath(game)
        self.probe = os.path.abspath(probe) if probe else None
        self.launcher = list(launcher or [])
        self.under_wine = bool(self.launcher) and os.path.basename(self.launcher[0]).startswith("wine")
        self.ready_timeout = ready_timeout
        self.workdir = workdir or tempfile.mkdtemp(prefix="quillop-e2e-")
        os.makedirs(self.workdir, exist_ok=True)
        self.running = []
        self.servers = []
        self.kept = 0
        self.last_screen = None
        self.grabbers = {}  # DISPLAY -> the X helper serving screenshots there

    def command(self):
        """The command line that starts the game."""
        return self.launcher + [self.game]

    def path_for_game(self, path):
        """A path of this machine as the game names it: under Wine, on its drive Z:, which
        is the machine's root."""
        return "Z:" + os.path.abspath(path).replace("/", "\\") if self.under_wine else path

    def end_wine_session(self):
        """Ends Wine's processes of this prefix (its server, and the helpers it started on
        the X server at hand) before that X server goes, so that the next one starts afresh."""
        if self.under_wine:
            subprocess.run(["wineserver", "-k"], capture_output=True)
            subprocess.run(["wineserver", "-w"], capture_output=True, timeout=30)

    def xserver(self, width, height, depth=24):
        server = XServer(width, height, self.workdir, depth)
        self.servers.append(server)
        return server

    def grab(self, env, left, top, width, height):
        taken = time.monotonic()
        server = self._grabber(env)
        if server:
            server.stdin.write(b"%d %d %d %d\n" % (left, top, width, height))
            server.stdin.flush()
            header = b"".join(server.stdout.readline() for _ in range(3))
            body = server.stdout.read(width * height * 3)
            if len(body) != width * height * 3:
                raise RuntimeError("screenshot failed: the X helper stopped answering")
            shot = Shot.from_ppm(header + body, left, top, taken)
        else:
            shot = self._grab_once(env, left, top, width, height, taken)
        if left == 0 and top == 0 and width * height >= 640 * 480:
            self.last_screen = shot  # kept for whoever reads a failure
        return shot

    def _grabber(self, env):
        """The X helper serving screenshots of this display over a pipe, started on first use:
        no process to start and no connection to make for each one."""
        if not self.probe:
            return None
        display = env.get("DISPLAY")
        server = self.grabbers.get(display)
        if server is None or server.poll() is not None:
            server = subprocess.Popen([self.probe, "serve"], env=env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.grabbers[display] = server
        return server

    def _grab_once(self, env, left, top, width, height, taken):
        if self.probe:
            cmd = [self.probe, "grab", str(left), str(top), str(width), str(height)]
        else:
            cmd = ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                   "-depth", "8", "ppm:-"]
        out = subprocess.run(cmd, env=env, capture_output=True)
        if out.returncode != 0:
            raise RuntimeError("screenshot failed: " + out.stderr.decode(errors="replace"))
        return Shot.from_ppm(out.stdout, left, top, taken)

    def keep(self, shot, label):
        """Saves a screenshot beside the test's files, for whoever reads a failure."""
        self.kept += 1
        path = shot.save(os.path.join(self.workdir, "%02d-%s.png" % (self.kept, label)))
        print("  (screenshot kept: %s)" % path, flush=True)
        return path

    def stop_xserver(self, xserver):
        """Stops one X server, and the games and the screenshot helper on it: the next server
        may well get its display number."""
        xserver.resume()
        for game in [g for g in self.running if g.x is xserver]:
            game.stop()
        grabber = self.grabbers.pop(xserver.display, None)
        if grabber:
            self._stop_grabber(grabber)
        self.end_wine_session()
        xserver.stop()
        self.servers.remove(xserver)

    @staticmethod
    def _stop_grabber(grabber):
        if grabber.poll() is None:
            grabber.stdin.close()
            try:
                grabber.wait(5)
            except subprocess.TimeoutExpired:
                terminate(grabber)

    def cleanup(self):
        for server in self.servers:
            server.resume()  # before anything waits on it
        for game in list(self.running):
            game.stop()
        for grabber in self.grabbers.values():
            self._stop_grabber(grabber)
        self.grabbers = {}
        self.end_wine_session()
        for server in self.servers:
            server.stop()
        self.servers = []


def terminate(process):
    """Ends one process we started, by its id."""
    if process.poll() is None:
        process.send_signal(signal.SIGKILL)
        process.wait()
