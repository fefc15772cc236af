"""The end-to-end groups, one module each, in the order they run. Each module has
run(tools), and its docstring says what the group shows; one the Windows build's test leaves
out names the reason in NOT_UNDER_WINE. CTest, scripts/test-windows.sh and the docs take the
list from here (run_e2e.py --list).

A new group: a module beside these, and its name in ORDER."""

import importlib

ORDER = ["intro", "waiting", "play", "sound", "sound_back", "window", "close", "faults", "no_display",
         "small_screen", "winner", "options", "fullscreen_key", "window_place", "depths",
         "stalled_server", "thread_limit"]


def load(name):
    return importlib.import_module("groups." + name)


def not_under_wine(name):
    """Why the Windows build is not played through this group; None if it is."""
    return getattr(load(name), "NOT_UNDER_WINE", None)
