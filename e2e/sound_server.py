"""A sound server of the test's own for the game to play through: Debian's PulseAudio with one
null sink, in a runtime folder of its own (under the system's temporary folder: a socket's
path must stay short), no system or user configuration read, never exiting while idle, and
ended by its own PID, whoever else runs a sound server on the machine. The sink takes the
game's own format (48000 frames a second, mono, 16-bit), so that what its monitor records
is what the game played; pactl and parec (pulseaudio-utils) ask it and record from it."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

from checks import Failure
from sound import RATE

SINK = "quiet"
SINK_MODULE = "module-null-sink sink_name=%s rate=%d channels=1 format=s16le" % (SINK, RATE)


class SoundServer:
    """Started and ended as the test says: killed and started again on the same socket, its
    sink unloaded and loaded again; env leads a client (the game, pactl, parec) to it."""

    def __init__(self, workdir):
        self.dir = tempfile.mkdtemp(prefix="quillop-pulse-")
        os.makedirs(os.path.join(self.dir, "state"))
        config = os.path.join(self.dir, "client.conf")
        with open(config, "w") as f:
            f.write("autospawn = no\n")  # a client that finds no server never starts one
        socket = os.path.join(self.dir, "pulse", "native")
        self.env = {"XDG_RUNTIME_DIR": self.dir, "PULSE_RUNTIME_PATH": os.path.join(self.dir, "pulse"),
                    "PULSE_STATE_PATH": os.path.join(self.dir, "state"), "PULSE_SERVER": "unix:" + socket,
                    "PULSE_CLIENTCONFIG": config}
        self.log = os.path.join(workdir, "pulseaudio.log")
        self.process = None

    def _run(self, *command):
        return subprocess.run(list(command), env=dict(os.environ, **self.env), capture_output=True, text=True,
                              timeout=20)

    def start(self, timeout=20):
        with open(self.log, "a") as log:
            self.process = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--log-target=stderr", "--load=" + SINK_MODULE, "--load=module-native-protocol-unix auth-anonymous=1"],
                env=dict(os.environ, **self.env), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        deadline = time.monotonic() + timeout
        while self._run("pactl", "info").returncode != 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.kill()
                raise Failure("PulseAudio did not start (see %s)" % self.log)
            time.sleep(0.05)
        print("  (sound server started: PID %d)" % self.process.pid, flush=True)

    def kill(self):
        """Ends it at once, as a sound server that dies does, by its PID."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self.process = None

    def streams(self):
        """How many streams play into it now."""
        out = self._run("pactl", "list", "short", "sink-inputs")
        return len(out.stdout.split("\n")) - 1 if out.returncode == 0 else 0

    def recorders(self):
        """How many streams record from it now."""
        out = self._run("pactl", "list", "short", "source-outputs")
        return len(out.stdout.split("\n")) - 1 if out.returncode == 0 else 0

    def unload_sink(self):
        out = self._run("pactl", "unload-module", "module-null-sink")
        if out.returncode != 0:
            raise Failure("the sink could not be unloaded: %s" % out.stderr.strip())

    def load_sink(self):
        out = self._run("pactl", "load-module", *SINK_MODULE.split())
        if out.returncode != 0:
            raise Failure("the sink could not be loaded: %s" % out.stderr.strip())

    def record(self, path):
        """Starts recording what the sink plays, from its monitor, into the file `path`."""
        return Recording(self, path)

    def close(self):
        self.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


class Recording:
    """parec on the sink's monitor, in the game's format, raw samples into a file, in small
    fragments so that the file follows the sound closely; ended by its PID."""

    def __init__(self, server, path):
        self.path = path
        with open(path, "wb") as out:
            self.process = subprocess.Popen(
                ["parec", "-d", SINK + ".monitor", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
                 "--raw", "--latency-msec=20"],
                env=dict(os.environ, **server.env), stdin=subprocess.DEVNULL, stdout=out,
                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while server.recorders() < 1:  # recording before anything is played
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise Failure("parec did not start recording from the sink's monitor")
            time.sleep(0.02)

    def samples(self):
        with open(self.path, "rb") as f:
            data = f.read()
        n = len(data) // 2
        return list(struct.unpack("<%dh" % n, data[: 2 * n]))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
