"""DISPLAY unset, or naming a display nobody serves: "quillop: cannot open a display" on stderr,
status 1."""

import os
import subprocess

from checks import check

# Why the Windows build, under Wine, is not played through this group.
NOT_UNDER_WINE = "a Windows desktop is always there; Wine without an X server is no Windows"


def free_display():
    for n in range(987, 900, -1):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise RuntimeError("no free display number")


def run(tools):
    """Without a display to open, the program says so and ends with status 1."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    problems = []
    for label, display in [("DISPLAY unset", None),
                           ("DISPLAY naming a display nobody serves", ":%d" % free_display())]:
        e = dict(env)
        if display:
            e["DISPLAY"] = display
        process = subprocess.Popen(tools.command(), env=e, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        try:
            _, err = process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            _, err = process.communicate()
            problems.append("%s: still running after 5 s instead of ending (stderr %r)" % (label, err.strip()))
            continue
        if process.returncode == 1 and "quillop: cannot open a display" in err:
            print("  ok: %s: status 1 and %r" % (label, err.strip()), flush=True)
        else:
            problems.append("%s: status %d, stderr %r" % (label, process.returncode, err.strip()))
    check(not problems, "no display: status 1 and 'quillop: cannot open a display' on stderr; but " +
          "; ".join(problems) if problems else "no display: status 1 and the message, both ways")
