#!/usr/bin/env python3
"""Instructions per Running tick, stage by stage, from the callgrind files of one
tick_instructions.sh run: the game's threads (--separate-threads=yes, collection on only
over the counted span) and the X server's dump of the same span.

    bench/tick_stages.py TICKS GAME_MAIN_FILE XSERVER_FILE [OTHER_GAME_THREAD_FILE...]

A stage is the inclusive cost of the functions that begin it, less what of it belongs to
another stage (each function's own cost plus the cost of every call it makes, summed over
all its calls). Prints a table in Markdown.
"""

import re
import sys
from collections import defaultdict


class Profile:
    """Own cost and call costs by function name, from one callgrind output file."""

    def __init__(self, path):
        self.own = defaultdict(int)
        self.calls = defaultdict(int)  # (caller, callee) -> inclusive cost of those calls
        self.total = 0
        names = {}
        fn = cfn = None
        call_pending = False
        with open(path, errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                head = line[0]
                if head.isdigit() or head in "+-*":
                    fields = line.split()
                    cost = int(fields[1]) if len(fields) > 1 else 0
                    if call_pending:
                        if cfn != fn:
                            self.calls[(fn, cfn)] += cost
                        call_pending = False
                    else:
                        self.own[fn] += cost
                        self.total += cost
                    continue
                key, _, value = line.partition("=")
                if key in ("fn", "cfn"):
                    name = self._name(names, value)
                    if key == "fn":
                        fn = name
                    else:
                        cfn = name
                elif key == "calls":
                    call_pending = True
        self.inclusive = defaultdict(int)
        for name, cost in self.own.items():
            self.inclusive[name] += cost
        for (caller, _), cost in self.calls.items():
            self.inclusive[caller] += cost

    @staticmethod
    def _name(names, value):
        m = re.match(r"\((\d+)\)(?: (.*))?$", value)
        if not m:
            return value
        if m.group(2) is not None:
            names[m.group(1)] = m.group(2)
        return names.get(m.group(1), value)

    def incl(self, pattern):
        """Summed inclusive cost of the functions whose names match `pattern` (a regex)."""
        rx = re.compile(pattern)
        return sum(c for n, c in self.inclusive.items() if rx.search(n))

    def call(self, caller, callee):
        """Cost of the calls from functions matching `caller` to those matching `callee`."""
        a, b = re.compile(caller), re.compile(callee)
        return sum(c for (f, t), c in self.calls.items() if a.search(f) and b.search(t))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ticks = int(sys.argv[1])
    game = Profile(sys.argv[2])
    xserver = Profile(sys.argv[3])
    others = sum(Profile(p).total for p in sys.argv[4:])

    loop = game.incl(r"^quillop::SdlEventLoop::run\(")
    present = game.incl(r"^quillop::(X11ShmPresenter|SdlFramebufferPresenter)::present\(")
    timer = game.incl(r"TimedWindow::after\(int, std::function<void \(\)>\)::\{lambda\(\)#1\}"
                      r".*_M_invoke")
    tick = game.incl(r"Hovra2Player::arm_tick\(\)::\{lambda\(\)#1\}.*_M_invoke")
    measure = game.incl(r"^quillop::TextLayouts::extent\(")
    text_draw = game.incl(r"^quillop::TextLayouts::draw\(")
    glyphs = game.call(r"^quillop::TextLayouts::draw\(",
                       r"^(pango_cairo_show_layout|cairo_set_source_rgb|cairo_move_to)$")
    layout = measure + text_draw - glyphs
    # The renderer's whole work; the texts' layout in it counts as layout, not as repaint.
    painting = game.incl(r"^quillop::Renderer::(paint_region|repaint|repaint_all)\(")
    repaint = painting - (text_draw - glyphs)
    scaling = game.incl(r"^quillop::draw_scaled\(")
    handover = present - painting - scaling
    wait = loop - present - timer
    hooks = timer - tick
    copying = xserver.incl(r"^fbPutImage$")

    rows = [
        ("the wait and the timers (loop, wait, timer queue)", wait),
        ("the game's tick (less text measuring)", tick - measure),
        ("text layout (measuring, the cache, shaping)", layout),
        ("the repaint of the damage (Cairo, Pango, memory fills)", repaint),
        ("scaling into the window (windowed only)", scaling),
        ("the hand-over to the presenter (regions, shared memory, requests)", handover),
        ("the game's other threads", others),
    ]
    game_total = sum(c for _, c in rows)
    print(f"| Stage | Instructions per Running tick |")
    print(f"| --- | ---: |")
    for what, cost in rows:
        print(f"| {what} | {cost / ticks:,.0f} |")
    print(f"| **the game** | **{game_total / ticks:,.0f}** |")
    print(f"| the X server's work | {xserver.total / ticks:,.0f} |")
    print(f"| of which copying the pixels (fbPutImage) | {copying / ticks:,.0f} |")
    print(f"| **game plus X server** | **{(game_total + xserver.total) / ticks:,.0f}** |")
    print(f"| (the bench's own hooks and autopilot, not counted) | {hooks / ticks:,.0f} |")
    print(f"| (the main thread's total, for checking) | {game.total / ticks:,.0f} |")


if __name__ == "__main__":
    main()
