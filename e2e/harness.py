"""What the end-to-end scenarios stand on: a virtual X server of their own, the real game
running on it, key presses sent to it, screenshots of it and the sound it writes to a file.

Only the standard library is used; the outside tools are Xvfb, xdotool, xwininfo, xprop
and ImageMagick's `import` (screenshots when the small X helper quillop_x11_probe is not
at hand; the helper is faster, which matters when a 200 ms flash is to be caught).
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time

# The game's colours, as (r, g, b).
SKY = (0x87, 0xCE, 0xEB)
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x00)
RED = (0xFF, 0x00, 0x00)
GREEN = (0x00, 0x80, 0x00)
BLACK = (0x00, 0x00, 0x00)

RATE = 48000  # sound frames a second


class Failure(AssertionError):
    """A check of the game's behaviour that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("  ok: " + message, flush=True)


def close_to(colour, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


# ---------------------------------------------------------------------------------------
# Screenshots


class Shot:
    """A screenshot of a rectangle of the screen; coordinates are the screen's."""

    def __init__(self, left, top, width, height, rgb, taken):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.rgb = rgb
        self.taken = taken  # time.monotonic() when it was taken

    @staticmethod
    def from_ppm(data, left=0, top=0, taken=None):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match:
            raise RuntimeError("not a binary PPM")
        width, height, maximum = (int(g) for g in match.groups())
        body = data[match.end():]
        if maximum > 255:  # 16 bits a channel: keep the high bytes
            body = body[0::2]
        if len(body) < width * height * 3:
            raise RuntimeError("short PPM")
        return Shot(left, top, width, height, bytes(body[: width * height * 3]), taken or time.monotonic())

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def at(self, x, y):
        o = 3 * ((y - self.top) * self.width + (x - self.left))
        return (self.rgb[o], self.rgb[o + 1], self.rgb[o + 2])

    def _clip(self, box):
        x1, y1, x2, y2 = box if box else (self.left, self.top, self.left + self.width, self.top + self.height)
        return (max(x1, self.left), max(y1, self.top),
                min(x2, self.left + self.width), min(y2, self.top + self.height))

    def pixels(self, box=None, step=1):
        """(x, y, colour) for each pixel of box = (x1, y1, x2, y2), end exclusive."""
        x1, y1, x2, y2 = self._clip(box)
        rgb, width = self.rgb, self.width
        for y in range(y1, y2, step):
            row = 3 * (y - self.top) * width
            for x in range(x1, x2, step):
                o = row + 3 * (x - self.left)
                yield x, y, (rgb[o], rgb[o + 1], rgb[o + 2])

    def count(self, colour, box=None, step=1):
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        rgb, width, n = self.rgb, self.width, 0
        for y in range(y1, y2, step):
            row = 3 * (y - self.top) * width
            for x in range(x1, x2, step):
                o = row + 3 * (x - self.left)
                if rgb[o:o + 3] == want:
                    n += 1
        return n

    def bbox(self, colour, box=None):
        """The smallest box (x1, y1, x2, y2), end exclusive, holding every pixel of exactly
        this colour inside box; None if there is none."""
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        found = None
        for y in range(y1, y2):
            start = 3 * ((y - self.top) * self.width + (x1 - self.left))
            row = self.rgb[start:start + 3 * (x2 - x1)]
            first = last = None
            i = row.find(want)
            while i != -1:
                if i % 3 == 0:
                    if first is None:
                        first = i // 3
                    last = i // 3
                    i = row.find(want, i + 3)
                else:
                    i = row.find(want, i + 1)
            if first is None:
                continue
            if found is None:
                found = [x1 + first, y, x1 + last + 1, y + 1]
            else:
                found[0] = min(found[0], x1 + first)
                found[2] = max(found[2], x1 + last + 1)
                found[3] = y + 1
        return tuple(found) if found else None

    def rows_with(self, colour, box=None):
        """The rows of box holding at least one pixel of this colour."""
        x1, y1, x2, y2 = self._clip(box)
        want = bytes(colour)
        rows = []
        for y in range(y1, y2):
            start = 3 * ((y - self.top) * self.width + (x1 - self.left))
            row = self.rgb[start:start + 3 * (x2 - x1)]
            i = row.find(want)
            while i != -1 and i % 3:
                i = row.find(want, i + 1)
            if i != -1:
                rows.append(y)
        return rows

    def save(self, path):
        """Writes the shot as a PNG when ImageMagick is there, else as a PPM beside it."""
        ppm = os.path.splitext(path)[0] + ".ppm"
        with open(ppm, "wb") as f:
            f.write(self.ppm())
        convert = shutil.which("convert")
        if convert and path.endswith(".png"):
            if subprocess.run([convert, ppm, path], capture_output=True).returncode == 0:
                os.remove(ppm)
                return path
        return ppm


def bands(rows, max_gap=1):
    """Groups sorted row numbers into runs [(first, last)], joining runs max_gap apart."""
    out = []
    for y in rows:
        if out and y - out[-1][1] <= max_gap:
            out[-1][1] = y
        else:
            out.append([y, y])
    return [tuple(b) for b in out]


# ---------------------------------------------------------------------------------------
# The X server


class XServer:
    """An Xvfb of its own, on a display number it picks itself."""

    def __init__(self, width, height, workdir, depth=24):
        self.width, self.height, self.depth = width, height, depth
        self.workdir = workdir
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(workdir, "xvfb-%dx%dx%d.log" % (width, height, depth)), "wb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx%d" % (width, height, depth),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start (see %s)" % self.log.name)
        self.display = ":" + number.strip().decode()
        self.env = dict(os.environ, DISPLAY=self.display)
        print("X server %s at %dx%dx%d" % (self.display, width, height, depth), flush=True)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# ---------------------------------------------------------------------------------------
# The game


class Game:
    """The real program on an XServer, with its sound going to a file through SDL's disk
    driver unless told otherwise."""

    def __init__(self, tools, xserver, audio=True, env=None, name="game", args=()):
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
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.window = None
        tools.running.append(self)

    # -- life

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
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
        if not self.audio_file or not os.path.exists(self.audio_file):
            return False
        with open(self.audio_file, "rb") as f:
            return bool(f.read().strip(b"\0"))

    def sound(self):
        """Every sample SDL has written so far, as a list of ints."""
        if not self.audio_file or not os.path.exists(self.audio_file):
            return []
        with open(self.audio_file, "rb") as f:
            data = f.read()
        n = len(data) // 2
        return list(struct.unpack("<%dh" % n, data[: 2 * n]))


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
        for game in list(self.running):
            game.stop()
        for grabber in self.grabbers.values():
            self._stop_grabber(grabber)
        self.grabbers = {}
        self.end_wine_session()
        for server in self.servers:
            server.stop()
        self.servers = []


# ---------------------------------------------------------------------------------------
# Sound


def tones(samples, rate=RATE, min_ms=25):
    """Splits a stretch of sound into steady tones: [(start, end, hertz)], start and end in
    frames. The wave's rises through zero (zeros skipped) mark its periods; a tone is a run
    of at least three periods of about the same length. Runs shorter than min_ms are the
    seams where one tone gives way to the next, and are dropped; silence ends a run."""
    rises = []
    sign = 0
    for i, s in enumerate(samples):
        if s > 0:
            if sign < 0:
                rises.append(i)
            sign = 1
        elif s < 0:
            sign = -1
    periods = [b - a for a, b in zip(rises, rises[1:])]
    out = []
    i = 0
    while i < len(periods):
        base = periods[i]
        j = i
        while j + 1 < len(periods) and abs(periods[j + 1] - base) <= 0.12 * base:
            j += 1
        if j - i + 1 >= 3:
            run = sorted(periods[i:j + 1])
            period = run[len(run) // 2]
            # A tone begins about a period before its first rise and ends near its last.
            start, end = rises[i] - period, rises[j + 1]
            if (end - start) * 1000 / rate >= min_ms:
                out.append((start, end, rate / period))
        i = j + 1
    return out


def bursts(samples, rate=RATE, quiet_ms=60):
    """The stretches of sound [(start, end)] (frames) separated by at least quiet_ms of silence."""
    out = []
    quiet = int(quiet_ms * rate / 1000)
    start = last = None
    for i, s in enumerate(samples):
        if s:
            if start is None:
                start = i
            elif i - last > quiet:
                out.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        out.append((start, last + 1))
    return out


def terminate(process):
    """Ends one process we started, by its id."""
    if process.poll() is None:
        process.send_signal(signal.SIGKILL)
        process.wait()
